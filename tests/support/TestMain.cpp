// Shared main of every test binary. ctest runs the cases of one binary as parallel
// processes, so each process gets a scratch folder of its own for testing::TempDir().
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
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
