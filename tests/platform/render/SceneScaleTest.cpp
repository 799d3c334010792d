#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/SceneScale.h"

namespace bf::test {
namespace {

constexpr double kSmooth = 1000.0 / 60.0; // a display's own rate
constexpr int kWindow = SceneScaleTuning{}.windowFrames;

// The frames one window takes at `ms` a frame: fewer when they are slow.
int windowOf(double ms) {
    const SceneScaleTuning t;
    int byTime = int(std::ceil(t.windowSeconds * 1000 / ms - 1e-9));
    return std::clamp(byTime, t.leastFrames, t.windowFrames);
}

// Feeds `frames` frames of `ms` each; returns the scale after them.
float feed(SceneScale& s, int frames, double ms) {
    for (int i = 0; i < frames; ++i)
        s.addFrame(ms);
    return s.value();
}

// Frames for about this many seconds at `ms` a frame, in whole windows.
int framesFor(double seconds, double ms) {
    int windows = int(seconds * 1000 / (ms * kWindow)) + 1;
    return windows * kWindow;
}

TEST(SceneScaleTest, FixedScaleIsClampedAndNeverMoves) {
    struct Case {
        float asked, kept;
    };
    for (Case c : {Case{1, 1}, Case{0.7f, 0.7f}, Case{0.2f, 0.5f}, Case{3, 1}}) {
        SceneScale s(c.asked);
        EXPECT_FALSE(s.isAutomatic());
        EXPECT_FLOAT_EQ(s.value(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(feed(s, 10 * kWindow, 80), c.kept) << c.asked;
    }
}

TEST(SceneScaleTest, SlowFramesGoStraightToTheStepThatFits) {
    struct Case {
        const char* name;
        double ms;
        float after; // one window later
    };
    const Case cases[] = {
        {"at the display's rate", kSmooth, 1.0f},
        {"55 frames a second is within", 1000.0 / 55, 1.0f},
        {"40 frames a second", 25, 0.7f},
        {"15 frames a second", 66, 0.5f},
    };
    for (const Case& c : cases) {
        SceneScale s(0);
        EXPECT_TRUE(s.isAutomatic());
        EXPECT_FLOAT_EQ(feed(s, windowOf(c.ms) - 1, c.ms), 1.0f) << c.name << ": not before";
        EXPECT_FLOAT_EQ(feed(s, 1, c.ms), c.after) << c.name;
    }
}

TEST(SceneScaleTest, LongPausesSayNothingOfDrawing) {
    SceneScale s(0);
    EXPECT_FALSE(s.addFrame(400)); // a hidden page, a scene being loaded
    EXPECT_FLOAT_EQ(feed(s, 10 * kWindow, 1000), 1.0f);
    EXPECT_FLOAT_EQ(feed(s, 3 * kWindow, kSmooth), 1.0f);
}

TEST(SceneScaleTest, GoesFinerAfterCalmAndWaitsLongerAfterAFailedTry) {
    const SceneScaleTuning t;
    SceneScale s(0);
    EXPECT_FLOAT_EQ(feed(s, windowOf(25), 25), 0.7f);
    // Calm at 0.7: one step finer once the calm has lasted long enough.
    EXPECT_FLOAT_EQ(feed(s, framesFor(t.calmSeconds * 0.5, kSmooth), kSmooth), 0.7f);
    EXPECT_FLOAT_EQ(feed(s, framesFor(t.calmSeconds, kSmooth), kSmooth), 0.85f);
    // Too slow there: back, and the next try waits twice as long.
    EXPECT_FLOAT_EQ(feed(s, windowOf(20), 20), 0.7f);
    EXPECT_DOUBLE_EQ(s.calmNeeded(), 2 * t.calmSeconds);
    EXPECT_FLOAT_EQ(feed(s, framesFor(t.calmSeconds, kSmooth), kSmooth), 0.7f);
    EXPECT_FLOAT_EQ(feed(s, framesFor(t.calmSeconds, kSmooth), kSmooth), 0.85f);
    // This time the finer step holds: the wait is back to the usual one, and the calm so far
    // takes the scale on to full.
    EXPECT_FLOAT_EQ(feed(s, framesFor(2 * t.calmSeconds, kSmooth), kSmooth), 1.0f);
    EXPECT_DOUBLE_EQ(s.calmNeeded(), t.calmSeconds);
}

TEST(SceneScaleTest, FailedTriesWaitNoLongerThanTheLongestCalm) {
    const SceneScaleTuning t;
    SceneScale s(0);
    feed(s, windowOf(25), 25);
    for (int i = 0; i < 8; ++i) {
        feed(s, framesFor(s.calmNeeded(), kSmooth), kSmooth); // the try
        feed(s, windowOf(20), 20);                            // fails
    }
    EXPECT_DOUBLE_EQ(s.calmNeeded(), t.longestCalmSeconds);
    EXPECT_FLOAT_EQ(s.value(), 0.7f);
}

} // namespace
} // namespace bf::test
