/*
 * Passes a component's requests for enabling, routines and delayed calls on to its world. Routines
 * and delayed calls start only while the component is listed and not destroyed; the world's
 * scheduler then holds them, started with the world's current clocks and frame count.
 */
#include "platform/core/Component.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf {

BF_TYPE_NAME(Component, "Component")

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Outside a world, or once destroyed, only the flag changes; otherwise the world brings the
    // active lists in line with it.
    if (object_ && object_->inWorld_ && !destroyed_) object_->world().refreshListed(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!listed_ || destroyed_) {
        engineWarning("routine of " + type().name + " on \"" + object().name() +
                      "\" not started: the component is not active and enabled");
        return {};
    }
    const TimeState& t = world().time();
    return world().scheduler().start(*this, std::move(routine), t.gameTime, t.realTime,
                                     t.frameCount);
}

void Component::stopRoutine(const RoutineId& id) {
    world().scheduler().stop(id);
}

void Component::stopAllRoutines() {
    // Walks a copy, so the loop does not depend on routines_ staying unchanged while slots are
    // stopped.
    std::vector<std::uint32_t> slots = routines_;
    for (std::uint32_t slot : slots)
        world().scheduler().stop(slot);
}

void Component::callLater(std::string_view operation, float seconds) {
    const OpInfo* op = type().findOp(operation);
    if (!op || op->arg != ArgKind::None) {
        engineError("callLater: " + type().name + " has no operation \"" + std::string(operation) +
                    "\" without arguments");
        return;
    }
    if (!listed_ || destroyed_) {
        engineWarning("delayed call " + type().name + "." + op->name + " on \"" + object().name() +
                      "\" not started: the component is not active and enabled");
        return;
    }
    const TimeState& t = world().time();
    // Due on the scaled clock: at gameTime 10 with seconds 2.5, the call is due at 12.5.
    world().scheduler().callLater(*this, *op, t.gameTime + seconds, t.frameCount);
}

bool Component::isCallPending(std::string_view operation) const {
    return world().scheduler().isCallPending(*this, std::string(operation));
}

} // namespace bf
