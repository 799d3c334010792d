/*
 * Turns input into a velocity that lasts between frames and moves the capsule by it. onFrame
 * rebuilds that velocity on the ground, applies gravity everywhere and adds a slide worked out
 * from the last "Wall" normal. onCapsuleHit supplies that normal and starts the heal effect, which
 * a delayed call to RemoveHealFX ends.
 */
#include "equipment/Controller.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {
// A keyboard axis, or the on-screen control's virtual axis while no key drives it.
float axis(std::string_view name) {
    float keys = Input::axisRaw(name);
    if (keys != 0) return keys;
    float v = VirtualInput::axis(name);
    // Just the sign counts, so a virtual value of 0.3 steers as fully as a key.
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

bool jumpHeld() {
    return Input::buttonHeld("Jump") || VirtualInput::buttonHeld("Jump");
}

// Before any "Wall" contact the normal is zero: no slope.
bool steeperThan(const Vec3& normal, float slopeLimit) {
    float len = glm::length(normal);
    if (len == 0) return false;
    // Rounding can take the cosine slightly past 1, where acos gives NaN and the comparison would
    // fail.
    float cosine = glm::clamp(glm::dot(normal / len, kWorldUp), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine)) > slopeLimit;
}

// Reads three numbers, or gives zero if the key is absent or the array malformed; one entry that
// is not a number discards all three.
Vec3 jsonVec3(const SceneJson& o, const char* key) {
    if (!o.IsObject()) return Vec3(0, 0, 0);
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsArray() || it->value.Size() != 3) return Vec3(0, 0, 0);
    const SceneJson& a = it->value;
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!a[i].IsNumber()) return Vec3(0, 0, 0);
    }
    return Vec3(static_cast<float>(a[0].GetDouble()), static_cast<float>(a[1].GetDouble()),
                static_cast<float>(a[2].GetDouble()));
}
} // namespace

void Controller::describe(Describe<Controller>& d) {
    d.field("moveSpeed", &Controller::moveSpeed)
        .field("slideSpeed", &Controller::slideSpeed)
        .field("healFX", &Controller::healFX)
        .field("con", &Controller::con)
        .field("moveDirection", &Controller::moveDirection)
        .field("jumpSpeed", &Controller::jumpSpeed)
        .field("gravity", &Controller::gravity)
        .field("isHealing", &Controller::isHealing)
        .field("fx", &Controller::fx)
        .field("isOnSlope", &Controller::isOnSlope)
        .field("hitNormal", &Controller::hitNormal)
        .field("hitPoint", &Controller::hitPoint);
    // The name has to match the string that spawnHealFX hands to callLater.
    d.op("RemoveHealFX", &Controller::RemoveHealFX);
}

void Controller::onFirstFrame() {
    con = object().getComponent<CapsuleController>();
}

void Controller::onFrame() {
    if (!con) return;
    float dt = Time::frameTime();
    if (con->isGrounded()) {
        Vec3 dir(axis("Horizontal"), 0, axis("Vertical"));
        // A zero vector cannot be normalised, so without input the worker keeps its last facing.
        if (glm::length(dir) > 0) {
            dir = glm::normalize(dir);
            transform().lookAt(transform().position() + dir, kWorldUp);
        }
        moveDirection = dir * moveSpeed;
        // With the default speed of 8 and gravity of 20, a jump peaks after 0.4 s, about 1.6 units
        // up.
        if (jumpHeld()) moveDirection.y = jumpSpeed;
    }
    moveDirection.y -= gravity * dt;
    isOnSlope = steeperThan(hitNormal, con->slopeLimit);
    // Added to this frame's move and not to `moveDirection`, so the slide does not build up from
    // frame to frame.
    Vec3 slide = isOnSlope ? slideVelocity(hitNormal, con->slopeLimit, slideSpeed) : Vec3(0, 0, 0);
    con->move((moveDirection + slide) * dt);
}

Vec3 Controller::slideVelocity(const Vec3& normal, float slopeLimit, float slideSpeed) {
    if (!steeperThan(normal, slopeLimit)) return Vec3(0, 0, 0);
    // Expects a unit normal, as the length enters squared. For (0.8, 0.6, 0), about 53° steep, and
    // a speed of 3 the result is (1.44, −1.92, 0), of length 2.4 = 3 × 0.8.
    return -glm::cross(glm::cross(normal, kWorldUp), normal) * slideSpeed;
}

void Controller::onCapsuleHit(const CapsuleHit& hit) {
    if (!hit.collider) return;
    SceneObject& touched = hit.collider->object();
    if (!touched.compareTag("Wall")) return;
    // The flag keeps repeated contacts from starting a second effect while one is showing.
    if (touched.name() == "Step3" && !isHealing) spawnHealFX();
    hitNormal = hit.normal;
    hitPoint = hit.point;
}

void Controller::spawnHealFX() {
    if (!healFX.def) return;
    SceneObject* parent = object().findChild("FXPos");
    // The effect sits under FXPos by the template's own local pose.
    const SceneJson& t = healFX.def->object();
    Vec3 localPos = jsonVec3(t, "position");
    Quat localRot = eulerToQuat(jsonVec3(t, "rotation"));
    // Without an "FXPos" child the template's pose is used as it stands and the effect gets no
    // parent.
    Vec3 pos = parent ? parent->transform().transformPoint(localPos) : localPos;
    Quat rot = parent ? parent->transform().rotation() * localRot : localRot;
    fx = world().scenes().spawn(healFX, pos, rot, parent);
    isHealing = true;
    callLater("RemoveHealFX", kHealSeconds);
}

void Controller::RemoveHealFX() {
    // The effect may be missing by now, yet the flag must still clear so that the next contact can
    // heal.
    if (fx) world().destroy(*fx);
    fx = nullptr;
    isHealing = false;
}

BF_COMPONENT(Controller)

} // namespace bf
