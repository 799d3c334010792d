#pragma once
// The animation controller component: runs the state machine of an asset
// (content/animation/NAME.anim.json) on its object, plays the clips of the current state
// and applies four IK goals to the limbs of the asset's rig. The work happens in the
// animation phase of the frame (AnimationSystem), in scaled time: at time scale 0, or speed
// 0, nothing advances and no transition fires.
//
// One frame: every controller steps (one transition at most), then the listeners of the
// states left are told, then every clip is sampled, then the IK pass: goal weights are
// cleared, the onIkPass hooks of the components on the controller's object set them, and
// the two-bone solver bends each limb whose weights are above 0. The IK result of a frame is
// undone before the next frame's clips, unless something else has turned the bone since.
//
// When its object is deactivated and activated again the controller starts afresh: entry
// state, default parameters. Disabling only the component keeps its state.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationProperties.h"
#include "platform/animation/StateListener.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Names an animation controller asset; validated when a scene file is loaded.
struct AnimationControllerAsset : AssetName {
    /// True when content/animation/NAME.anim.json exists and is a valid asset.
    static bool check(const std::string& name, std::string& error);
};

/// One IK goal: weights 0..1, world position and rotation.
struct IkGoalState {
    float positionWeight = 0;
    float rotationWeight = 0;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

class AnimationController : public Component {
  public:
    AnimationControllerAsset controller;
    float speed = 1;

    static void describe(Describe<AnimationController>& d) {
        d.field("controller", &AnimationController::controller)
            .field("speed", &AnimationController::speed);
        d.op("setTrue", &AnimationController::setTrue)
            .op("setFalse", &AnimationController::setFalse);
    }

    /// Sets a bool parameter; an unknown name is reported once and ignored.
    void setBool(std::string_view name, bool value);
    /// A bool parameter's value; false for an unknown name.
    bool getBool(std::string_view name) const;
    /// Whether the asset has a bool parameter of this name.
    bool hasBool(std::string_view name) const;
    /// Sets a bool parameter to true (for UI bindings).
    void setTrue(const std::string& name) { setBool(name, true); }
    /// Sets a bool parameter to false (for UI bindings).
    void setFalse(const std::string& name) { setBool(name, false); }

    /// Name of the current state ("" without an asset).
    const std::string& stateName() const;
    bool isInState(std::string_view name) const { return stateName() == name; }
    /// Seconds spent in the current state (scaled, times speed).
    double stateTime() const { return stateTime_; }
    /// Uses an asset made in code instead of `controller`; starts at its entry state.
    void setAsset(std::shared_ptr<const AnimationAsset> asset);
    /// The asset in use, or null.
    const AnimationAsset* asset() const { return asset_.get(); }
    /// Resolves clip targets and rig bones again (after the hierarchy below has changed).
    void rebind() { sceneBound_ = false; }

    /// Weight 0..1 of the goal's position; set in onIkPass, cleared before each IK pass.
    void setIkPositionWeight(IkGoal goal, float weight);
    /// Weight 0..1 of the goal's rotation; set in onIkPass, cleared before each IK pass.
    void setIkRotationWeight(IkGoal goal, float weight);
    /// World position the limb's end is pulled to.
    void setIkPosition(IkGoal goal, const Vec3& position);
    /// World rotation the limb's end is turned to.
    void setIkRotation(IkGoal goal, const Quat& rotation);
    const IkGoalState& ikGoal(IkGoal goal) const { return goals_[index(goal)]; }
    /// Whether the rig names this limb and its bones were found.
    bool hasLimb(IkGoal goal) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimationSystem;

    struct Limb {
        Ref<SceneObject> bones[3];
        bool applied = false;
        Quat before[3];  // local rotations before the last IK result
        Quat written[3]; // local rotations the last IK result left
    };
    struct Leave {
        Ref<AnimationController> controller;
        int state;
    };

    static std::size_t index(IkGoal g) { return static_cast<std::size_t>(g); }
    bool resolveAsset();
    void restart();
    void bindScene();
    void warnOnce(const std::string& what);
    bool conditionsHold(const AnimTransition& t) const;
    // Animation phase steps, in frame order (called by AnimationSystem).
    void stepMachine(double now, std::vector<Leave>& leaves);
    void tellLeave(int state);
    void sampleClip();
    void runIkPass();
    void undoIk();
    void applyLimb(std::size_t goal);

    std::shared_ptr<const AnimationAsset> asset_;
    std::string assetName_; // the name asset_ was resolved from
    std::vector<char> params_;
    int state_ = -1;
    double stateTime_ = 0;
    double lastTime_ = 0;
    bool sceneBound_ = false;
    bool restartOnEnable_ = false;
    std::vector<std::vector<std::shared_ptr<StateListener>>> listeners_; // per state
    std::vector<std::vector<PropertySlot>> slots_;                       // per state, per track
    std::array<IkGoalState, kIkGoalCount> goals_{};
    std::vector<Component*> ikWalk_; // runIkPass's copy of the object's components
    std::array<Limb, kIkGoalCount> limbs_{};
    std::vector<std::string> warned_;
};

} // namespace bf
