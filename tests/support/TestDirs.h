#pragma once
// Folders for test files. The shared test main gives every test process a scratch folder
// of its own (testing::TempDir()) and removes it at exit, so what a test writes there never
// outlives the process, and processes that ctest runs side by side never share a name.
#include <atomic>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace bf::test {

/// A fresh, empty folder inside the process's scratch folder, with a trailing "/".
inline std::string uniqueTempDir(const std::string& hint = "t") {
    static std::atomic<int> counter{0};
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : hint;
    for (char& ch : name) {
        if (ch == '/' || ch == ' ') ch = '_';
    }
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / (std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

} // namespace bf::test
