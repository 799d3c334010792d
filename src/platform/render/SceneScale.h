#pragma once
// How finely the 3D scene is drawn: a fraction of the target's width and height (the UI is
// always drawn at full size). Fixed, or chosen from measured frame times so that a slow
// device keeps its frame rate and a fast one keeps its picture.
//
// Automatic: frame times are gathered in windows of `windowFrames`, or of `windowSeconds`
// once `leastFrames` are in (a slow device is helped soon). A window whose mean is
// over the budget by more than a tenth goes straight to the step whose share of pixels would
// fit (the scene's cost follows its pixels). Going finer is tried only after `calmSeconds` of
// windows within the budget; a try that is too slow again doubles that wait (up to
// `longestCalmSeconds`), so the scale does not swing back and forth. Frames longer than
// `ignoreMs` (a hidden page, a scene being loaded) say nothing of drawing and are skipped.
#include <vector>

namespace bf {

struct SceneScaleTuning {
    double budgetMs = 1000.0 / 60.0;
    int windowFrames = 30;
    double windowSeconds = 0.5;
    int leastFrames = 8;
    double calmSeconds = 3;
    double longestCalmSeconds = 48;
    double ignoreMs = 250;
};

class SceneScale {
  public:
    /// The steps the automatic scale moves between, finest first.
    static const std::vector<float>& steps();

    /// A fixed scale (clamped to the coarsest and finest step); 0 or less: automatic.
    explicit SceneScale(float fixed = 1, SceneScaleTuning tuning = {});

    /// Takes the time since the previous frame; true when the scale changed.
    bool addFrame(double frameMs);
    /// The fraction of the target's width and height the scene is drawn at.
    float value() const { return steps_[step_]; }
    bool isAutomatic() const { return automatic_; }
    /// Seconds of calm needed before the next try at a finer step.
    double calmNeeded() const { return calmNeeded_; }

  private:
    void endWindow();
    void moveTo(std::size_t step);

    std::vector<float> steps_;
    std::size_t step_ = 0;
    bool automatic_ = false;
    SceneScaleTuning tuning_;
    int windowCount_ = 0;
    double windowSum_ = 0;
    double calmFor_ = 0;      // seconds of windows within the budget at this step
    double calmNeeded_ = 0;   // before going one step finer
    bool triedFiner_ = false; // the current step was reached by going finer
    double sinceFinerSeconds_ = 0;
};

} // namespace bf
