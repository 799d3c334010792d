#include "platform/render/SceneScale.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
// Over the budget by this much is too slow; a 60 Hz display at 55 frames a second is not.
constexpr double kSlack = 1.1;
} // namespace

const std::vector<float>& SceneScale::steps() {
    static const std::vector<float> all{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    return all;
}

SceneScale::SceneScale(float fixed, SceneScaleTuning tuning) : tuning_(tuning) {
    automatic_ = !(fixed > 0);
    if (automatic_) {
        steps_ = steps();
    } else {
        steps_ = {std::clamp(fixed, steps().back(), steps().front())};
    }
    calmNeeded_ = tuning_.calmSeconds;
}

bool SceneScale::addFrame(double frameMs) {
    if (!automatic_ || !(frameMs > 0) || frameMs > tuning_.ignoreMs) return false;
    windowSum_ += frameMs;
    ++windowCount_;
    const bool full =
        windowCount_ >= tuning_.windowFrames ||
        (windowCount_ >= tuning_.leastFrames && windowSum_ >= tuning_.windowSeconds * 1000);
    if (!full) return false;
    const std::size_t before = step_;
    endWindow();
    return step_ != before;
}

void SceneScale::endWindow() {
    const double mean = windowSum_ / windowCount_;
    const double seconds = windowSum_ / 1000.0;
    windowSum_ = 0;
    windowCount_ = 0;
    if (triedFiner_) sinceFinerSeconds_ += seconds;
    if (mean > tuning_.budgetMs * kSlack) {
        calmFor_ = 0;
        if (step_ + 1 >= steps_.size()) return;
        if (triedFiner_) calmNeeded_ = std::min(calmNeeded_ * 2, tuning_.longestCalmSeconds);
        // The step whose share of pixels would fit the budget, at least one coarser.
        const double fits = steps_[step_] * std::sqrt(tuning_.budgetMs / mean);
        std::size_t to = step_ + 1;
        while (to + 1 < steps_.size() && steps_[to] > fits)
            ++to;
        moveTo(to);
        return;
    }
    if (triedFiner_ && sinceFinerSeconds_ >= calmNeeded_) {
        // The finer step held: the next try need not wait longer than usual.
        triedFiner_ = false;
        calmNeeded_ = tuning_.calmSeconds;
    }
    calmFor_ += seconds;
    if (step_ > 0 && calmFor_ >= calmNeeded_) {
        moveTo(step_ - 1);
        triedFiner_ = true;
        sinceFinerSeconds_ = 0;
    }
}

void SceneScale::moveTo(std::size_t step) {
    triedFiner_ = false;
    step_ = step;
    calmFor_ = 0;
}

} // namespace bf
