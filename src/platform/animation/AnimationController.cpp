/*
 * Steps a state machine driven by bool parameters, writes the current state's clip into the scene
 * and bends rig limbs towards IK goals. The indices in state_, params_, listeners_ and slots_
 * refer to the asset held in asset_, so an asset change goes through restart(), which rebuilds
 * parameters and listeners and marks the scene as unbound. Binding tracks and bones is put off
 * until sampleClip() or runIkPass() needs it. Rotations changed by IK are remembered per limb, so
 * that undoIk() can take them back before the next clip sample.
 */
#include "platform/animation/AnimationController.h"

#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TwoBoneIk.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace bf {

BF_TYPE_NAME(AnimationControllerAsset, "AnimationControllerAsset")

namespace {
// Tolerance for summed frame times: ten steps of 0.1 add up to slightly less than 1.0 in a double,
// which would otherwise make an exit at 1 s fire one frame late.
constexpr double kEpsilon = 1e-7;
// stateName() returns a reference, so the "no state" answer needs a string that outlives the call.
const std::string kNoState;

// Depth-first search that doesn't test the root itself. A match deep under the first child wins
// over a direct second child of the same name.
SceneObject* findDescendant(SceneObject& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
        SceneObject* c = root.child(i);
        if (c->name() == name) return c;
        if (SceneObject* deeper = findDescendant(*c, name)) return deeper;
    }
    return nullptr;
}

// "" is the root itself, "A/B" a path of direct children, "Name" the first descendant so named.
SceneObject* findTarget(SceneObject& root, std::string_view path) {
    if (path.empty()) return &root;
    if (path.find('/') == std::string_view::npos) return findDescendant(root, path);
    SceneObject* at = &root;
    std::size_t pos = 0;
    // For "A/B" (size 3) pos goes 0, 2, 4 and the loop ends. The <= lets a trailing slash count as
    // one more, empty segment: "A/" looks up "A" and then a child named "".
    while (at && pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string_view::npos) next = path.size();
        at = at->findChild(path.substr(pos, next - pos));
        pos = next + 1;
    }
    return at;
}

bool isBelow(const SceneObject& child, const SceneObject& ancestor) {
    return child.transform().isChildOf(ancestor.transform());
}
} // namespace

bool AnimationControllerAsset::check(const std::string& name, std::string& error) {
    // An empty name is valid and means the controller has no asset.
    if (name.empty()) return true;
    return AnimationSystem::current().findAsset(name, error) != nullptr;
}

// ---- parameters and state ----

void AnimationController::setBool(std::string_view name, bool value) {
    // Resolving first matters when `controller` has just been changed: otherwise the value would
    // go into the old parameters and be lost when the next step restarts.
    resolveAsset();
    if (!asset_) {
        warnOnce("animation controller on \"" + object().name() + "\" has no asset; parameter \"" +
                 std::string(name) + "\" ignored");
        return;
    }
    int i = asset_->findParameter(name);
    if (i < 0) {
        warnOnce("animation controller \"" + asset_->name + "\" on \"" + object().name() +
                 "\" has no bool parameter \"" + std::string(name) + "\"");
        return;
    }
    params_[static_cast<std::size_t>(i)] = value;
}

bool AnimationController::getBool(std::string_view name) const {
    // Being const, this can't resolve a changed `controller` name; it answers from the old asset
    // until setBool() or the next step has resolved the new one.
    if (!asset_) return false;
    int i = asset_->findParameter(name);
    return i >= 0 && params_[static_cast<std::size_t>(i)];
}

bool AnimationController::hasBool(std::string_view name) const {
    return asset_ && asset_->findParameter(name) >= 0;
}

const std::string& AnimationController::stateName() const {
    if (!asset_ || state_ < 0) return kNoState;
    return asset_->states[static_cast<std::size_t>(state_)].name;
}

void AnimationController::setAsset(std::shared_ptr<const AnimationAsset> asset) {
    asset_ = std::move(asset);
    assetName_ = controller.name; // the field no longer decides until it changes
    restart();
}

bool AnimationController::resolveAsset() {
    // The name is recorded before the lookup, so a failed load is reported once and not tried
    // again each frame; only a different name triggers another attempt.
    if (controller.name == assetName_) return asset_ != nullptr;
    assetName_ = controller.name;
    asset_.reset();
    if (!controller.name.empty()) {
        std::string error;
        asset_ = world().service<AnimationSystem>().findAsset(controller.name, error);
        if (!asset_) engineError("animation controller on \"" + object().name() + "\": " + error);
    }
    restart();
    return asset_ != nullptr;
}

void AnimationController::restart() {
    // Must come first, while limbs_ still holds the bones and rotations of the last IK result. The
    // IK goals, lastTime_ and the warnings already given survive a restart.
    undoIk();
    params_.clear();
    listeners_.clear();
    slots_.clear();
    sceneBound_ = false;
    state_ = -1;
    stateTime_ = 0;
    if (!asset_) return;
    for (const AnimParameter& p : asset_->parameters)
        params_.push_back(p.defaultValue);
    state_ = asset_->entry;
    // Sized for every state, even those without listeners, because stepMachine() indexes it by
    // state_ unchecked.
    listeners_.resize(asset_->states.size());
    for (std::size_t s = 0; s < asset_->states.size(); ++s) {
        for (const std::string& type : asset_->states[s].listeners) {
            if (const auto* make = StateListenerRegistry::find(type))
                listeners_[s].push_back((*make)());
        }
    }
}

void AnimationController::warnOnce(const std::string& what) {
    // The full text is the key, and the list is kept across restarts and rebinds, so a missing
    // bone isn't reported again at each binding.
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    engineWarning(what);
}

// ---- lifecycle ----

void AnimationController::onCreate() {
    if (speed < 0) {
        engineWarning("animation controller on \"" + object().name() +
                      "\": speed must not be negative; 0 is used");
        speed = 0;
    }
    resolveAsset();
}

void AnimationController::onEnable() {
    world().service<AnimationSystem>().addController(*this);
    // Time that passed while disabled must not count as one large step.
    lastTime_ = world().time().gameTime;
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        restart();
    }
}

void AnimationController::onDisable() {
    if (auto* sys = world().findService<AnimationSystem>()) sys->removeController(*this);
    // Only a flag is set here; the restart waits for onEnable(), so state and parameters can still
    // be read while the object is inactive.
    if (!object().activeInHierarchy()) restartOnEnable_ = true;
}

// ---- the animation phase ----

bool AnimationController::conditionsHold(const AnimTransition& t) const {
    // An empty condition list holds, so such a transition depends on its exit time alone, or fires
    // at the next advancing step if it has none.
    return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimCondition& c) {
        return (params_[static_cast<std::size_t>(c.parameter)] != 0) == c.value;
    });
}

void AnimationController::stepMachine(double now, std::vector<Leave>& leaves) {
    resolveAsset(); // the field may have been changed since the last frame
    // Clamped here as well as in onCreate(), since speed is a public field that may turn negative
    // later.
    double dt = (now - lastTime_) * std::max(speed, 0.0f);
    lastTime_ = now;
    if (!asset_ || state_ < 0 || dt <= 0) return;
    stateTime_ += dt;
    const AnimState& s = asset_->states[static_cast<std::size_t>(state_)];
    for (const AnimTransition& t : s.transitions) {
        if (!conditionsHold(t)) continue;
        // With length 2 and exitTime 0.5 the exit is at 1 s; leaving at a stateTime_ of 1.25
        // starts the next state at 0.25. The max below covers an exit granted by kEpsilon, where
        // the difference is slightly negative.
        double exitAt = static_cast<double>(t.exitTime) * s.length;
        if (t.hasExitTime && stateTime_ + kEpsilon < exitAt) continue;
        // Queued before state_ is overwritten, so the entry names the state being left.
        if (!listeners_[static_cast<std::size_t>(state_)].empty()) leaves.push_back({this, state_});
        // Time past the exit point carries into the next state, so chains keep their pace.
        stateTime_ = t.hasExitTime ? std::max(0.0, stateTime_ - exitAt) : 0.0;
        state_ = t.to;
        break;
    }
}

// `state` is the index queued by stepMachine(); state_ has already moved on. A restart may leave
// fewer states, hence the bound on the outer list in each round.
void AnimationController::tellLeave(int state) {
    auto s = static_cast<std::size_t>(state);
    // A listener may restart the controller, which rebuilds the list: index afresh each time
    // and keep the running listener alive.
    for (std::size_t i = 0; s < listeners_.size() && i < listeners_[s].size(); ++i) {
        std::shared_ptr<StateListener> keep = listeners_[s][i];
        keep->onStateLeave(*this);
    }
}

void AnimationController::sampleClip() {
    // Without this, a bone the clip doesn't key would start from last frame's bent pose and the IK
    // would build up frame by frame.
    undoIk();
    if (!asset_ || state_ < 0) return;
    if (!sceneBound_) bindScene();
    const AnimState& s = asset_->states[static_cast<std::size_t>(state_)];
    if (s.clip.empty()) return;
    double t = stateTime_;
    // With length 2, a time of 5 samples at 1 when looping and at 2 when not. The length test
    // keeps fmod from dividing by zero.
    if (s.loop && s.length > 0) {
        t = std::fmod(t, static_cast<double>(s.length));
    } else {
        t = std::min(t, static_cast<double>(s.length));
    }
    const auto& slots = slots_[static_cast<std::size_t>(state_)];
    float v[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < s.clip.size(); ++i) {
        // bindScene() has already warned about this track; the others play on.
        if (!slots[i].bound()) continue;
        s.clip[i].sample(static_cast<float>(t), v);
        slots[i].write(v);
    }
}

void AnimationController::bindScene() {
    // Set even if targets turn out to be missing, so failed lookups aren't repeated each frame;
    // rebind() or a restart asks for a new try. All states are bound at once, so a transition
    // needs no lookup.
    sceneBound_ = true;
    const std::string where =
        "animation controller \"" + asset_->name + "\" on \"" + object().name() + "\": ";
    slots_.assign(asset_->states.size(), {});
    for (std::size_t si = 0; si < asset_->states.size(); ++si) {
        const AnimState& s = asset_->states[si];
        slots_[si].resize(s.clip.size());
        for (std::size_t ti = 0; ti < s.clip.size(); ++ti) {
            const AnimTrack& track = s.clip[ti];
            SceneObject* target = findTarget(object(), track.target);
            std::string why;
            if (!target) {
                warnOnce(where + "state \"" + s.name + "\": no object \"" + track.target + "\"");
            } else if (!AnimationProperties::bind(*target, track, slots_[si][ti], why)) {
                warnOnce(where + "state \"" + s.name + "\": \"" + target->name() + "\" " + why);
            }
        }
    }
    for (std::size_t g = 0; g < limbs_.size(); ++g) {
        const AnimLimb& limb = asset_->rig[g];
        // This drops the saved rotations, so an applied IK result has to be undone before binding,
        // as sampleClip() does.
        limbs_[g] = Limb{};
        if (!limb.present) continue;
        const std::string* names[3] = {&limb.upper, &limb.lower, &limb.end};
        SceneObject* bones[3] = {};
        for (int k = 0; k < 3; ++k)
            bones[k] = findDescendant(object(), *names[k]);
        const std::string limbName = ikGoalName(static_cast<IkGoal>(g));
        if (!bones[0] || !bones[1] || !bones[2]) {
            warnOnce(where + "rig " + limbName + ": bone \"" +
                     *names[!bones[0]   ? 0
                            : !bones[1] ? 1
                                        : 2] +
                     "\" not found");
            continue;
        }
        if (!isBelow(*bones[1], *bones[0]) || !isBelow(*bones[2], *bones[1])) {
            warnOnce(where + "rig " + limbName + ": bones must descend upper > lower > end");
            continue;
        }
        // Bones are stored only when all three passed the checks. Otherwise they stay empty, which
        // makes hasLimb() false and applyLimb() return early.
        for (int k = 0; k < 3; ++k)
            limbs_[g].bones[k] = bones[k];
    }
}

void AnimationController::runIkPass() {
    // Only the weights are cleared. Positions and rotations persist, so a hook may set a weight
    // alone and reuse the earlier goal.
    for (IkGoalState& g : goals_)
        g.positionWeight = g.rotationWeight = 0;
    // Components of this object set the goals; the list may change under a hook.
    ikWalk_.assign(object().components().begin(), object().components().end());
    for (Component* c : ikWalk_) {
        if (c->isAlive() && c->isActiveAndEnabled()) c->onIkPass(*this);
    }
    // A hook may have disabled this controller, removed its asset or asked for a rebind, so all of
    // this is checked again after the walk.
    if (!isActiveAndEnabled() || !asset_) return;
    if (!sceneBound_) bindScene();
    for (std::size_t g = 0; g < goals_.size(); ++g) {
        if (goals_[g].positionWeight > 0 || goals_[g].rotationWeight > 0) applyLimb(g);
    }
}

void AnimationController::applyLimb(std::size_t g) {
    Limb& limb = limbs_[g];
    Transform* t[3] = {};
    for (int k = 0; k < 3; ++k) {
        SceneObject* o = limb.bones[k].get();
        // Returns before anything is saved or turned, so a limb that has lost a bone is left alone
        // entirely.
        if (!o) return;
        t[k] = &o->transform();
    }
    for (int k = 0; k < 3; ++k)
        limb.before[k] = t[k]->localRotation();
    const IkGoalState& goal = goals_[g];
    float wp = std::clamp(goal.positionWeight, 0.0f, 1.0f);
    float wr = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
    if (wp > 0) {
        Vec3 endAt = t[2]->position();
        // The weight moves the target, not the joint angles: at 0.5, an end at x = 0 with a goal
        // at x = 1 is solved for x = 0.5.
        Vec3 target = endAt + (goal.position - endAt) * wp;
        bool hand = g == index(IkGoal::LeftHand) || g == index(IkGoal::RightHand);
        Vec3 hint = hand ? -transform().forward() : transform().forward();
        solveTwoBone(*t[0], *t[1], *t[2], target, hint);
    }
    // Comes after the solver, because turning the upper bones also changes the end's world
    // rotation.
    if (wr > 0) t[2]->setRotation(glm::normalize(glm::slerp(t[2]->rotation(), goal.rotation, wr)));
    // Read back from the transforms because undoIk() compares for exact equality with what they
    // return.
    for (int k = 0; k < 3; ++k)
        limb.written[k] = t[k]->localRotation();
    limb.applied = true;
}

void AnimationController::undoIk() {
    for (Limb& limb : limbs_) {
        if (!limb.applied) continue;
        // Cleared at once, so a second call before the next IK pass does nothing.
        limb.applied = false;
        for (int k = 0; k < 3; ++k) {
            SceneObject* o = limb.bones[k].get();
            // A bone turned by someone else since keeps that pose.
            if (o && o->transform().localRotation() == limb.written[k]) {
                o->transform().setLocalRotation(limb.before[k]);
            }
        }
    }
}

// ---- IK goals ----

void AnimationController::setIkPositionWeight(IkGoal goal, float weight) {
    goals_[index(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void AnimationController::setIkRotationWeight(IkGoal goal, float weight) {
    goals_[index(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
void AnimationController::setIkPosition(IkGoal goal, const Vec3& position) {
    goals_[index(goal)].position = position;
}
void AnimationController::setIkRotation(IkGoal goal, const Quat& rotation) {
    // The slerp in applyLimb() needs a unit quaternion.
    goals_[index(goal)].rotation = glm::normalize(rotation);
}
bool AnimationController::hasLimb(IkGoal goal) const {
    const Limb& l = limbs_[index(goal)];
    // False until the scene has been bound for the first time; after rebind() it still answers for
    // the old bones until the next binding.
    return l.bones[0].alive() && l.bones[1].alive() && l.bones[2].alive();
}

BF_COMPONENT(AnimationController)

} // namespace bf
