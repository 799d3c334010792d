#pragma once
// Every test process gets folders of its own: ctest runs the cases of one binary as
// parallel processes, so fixed names under /tmp would be shared between them.
#include <atomic>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace bf::test {

/// A fresh, empty folder for this process and call; removed by nobody (the OS cleans /tmp).
inline std::string uniqueTempDir(const std::string& hint = "t") {
    static std::atomic<int> counter{0};
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : hint;
    for (char& ch : name) {
        if (ch == '/' || ch == ' ') ch = '_';
    }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("bf-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

} // namespace bf::test
