// Shared main of every test binary. ctest runs the cases of one binary as parallel
// processes, so each process gets a scratch folder of its own for testing::TempDir().
// Tests that draw use Mesa's software renderer everywhere, so reference pictures match on
// every machine; what the GL and window libraries keep until exit is not our leak.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libglfw\n"
           "leak:libX11\n"
           "leak:libEGL_mesa\n"
           "leak:libdrm\n"
           "leak:libexpat\n"
           "leak:_dri.so\n"
           "leak:libopenal\n";
}

int main(int argc, char** argv) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    ::setenv("LP_NUM_THREADS", "2", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "bf-test-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    if (dir) {
        // Some tests drop to another user in a child process; it must reach the folder.
        namespace fs = std::filesystem;
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        ::setenv("TEST_TMPDIR", dir, 1);
    }
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
