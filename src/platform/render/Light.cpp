/*
 * Puts a light on its world's RenderWorld list while it is enabled, and names its settings for the
 * type description.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bf {

BF_COMPONENT(Light)

void Light::describe(Describe<Light>& d) {
    d.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

void Light::onEnable() {
    world().service<RenderWorld>().addLight(*this);
}

void Light::onDisable() {
    // Null means there is no RenderWorld, so no list to leave.
    if (RenderWorld* rw = world().findService<RenderWorld>()) rw->removeLight(*this);
}

} // namespace bf
