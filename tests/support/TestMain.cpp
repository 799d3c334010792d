// Shared main of every test binary. ctest runs the cases of one binary as parallel
// processes, so each process gets a scratch folder of its own for testing::TempDir(),
// removed with everything in it when the process ends.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

// A death test run in a fresh process uses the folder of the process that started it.
bool isDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "gtest_internal_run_death_test")) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "bf-test-XXXXXX").string();
    const char* dir = isDeathTestChild(argc, argv) ? nullptr : ::mkdtemp(pattern.data());
    if (dir) {
        // Some tests drop to another user in a child process; it must reach the folder.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        ::setenv("TEST_TMPDIR", dir, 1);
    }
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return rc;
}
