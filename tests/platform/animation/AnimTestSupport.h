#pragma once
#include "support/TestDirs.h"
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/animation/StateListener.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf::test {

/// A fading-group stand-in: clips reach its float "alpha" once it is registered.
class TestGroup : public Component {
  public:
    float alpha = 1;
    Color tint;
    static void describe(Describe<TestGroup>& d) {
        d.field("alpha", &TestGroup::alpha).field("tint", &TestGroup::tint);
    }
};

/// Clears "IsFade" when its state is left, and counts how often that happened.
class TestClearFade : public StateListener {
  public:
    static int& leaves() {
        static int n = 0;
        return n;
    }
    void onStateLeave(AnimationController& c) override {
        ++leaves();
        c.setBool("IsFade", false);
    }
};

inline std::shared_ptr<const AnimationAsset> parseAsset(const std::string& text) {
    std::string error;
    auto a = AnimationAsset::parse(text, "test.anim.json", "Test", error);
    EXPECT_TRUE(a) << error;
    return a;
}

/// A fresh folder inside the process's scratch folder.
inline std::string ownTempDir() {
    return uniqueTempDir("anim");
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void frames(World& w, int n) {
    for (int i = 0; i < n; ++i)
        w.frame();
}

inline int engineWarnings(const CaptureSink& sink) {
    int n = 0;
    for (const LogLine& l : sink.lines) {
        if (l.channel == LogChannel::Engine && l.level != LogLevel::Info) ++n;
    }
    return n;
}

} // namespace bf::test
