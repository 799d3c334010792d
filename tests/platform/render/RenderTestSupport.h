#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {

/// A content folder of its own for each test, so asset files written by one test never
/// reach another.
class ContentDir {
  public:
    explicit ContentDir(const std::string& suffix = "") {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = testing::TempDir() + "render_content_" + name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ + "/materials");
        std::filesystem::create_directories(path_ + "/sprites");
        std::filesystem::create_directories(path_ + "/meshes");
    }
    const std::string& path() const { return path_; }
    /// Writes a file under the folder ("materials/Belt.material.json").
    std::string write(const std::string& rel, const std::string& body) const {
        std::string p = path_ + "/" + rel;
        std::ofstream(p) << body;
        return p;
    }

  private:
    std::string path_;
};

/// A fresh world reading its content from a folder of its own.
class RenderTest : public testing::Test {
  protected:
    RenderTest() { world.scenes().setContentDir(content.path()); }
    ContentDir content;
    World world;
};

} // namespace bf::test
