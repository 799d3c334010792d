/*
 * Makes an enabled component the RenderWorld's current settings and turns its fields into a
 * RenderEnvironment.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bf {

BF_COMPONENT(RenderSettings)

void RenderSettings::describe(Describe<RenderSettings>& d) {
    d.field("skyAmbient", &RenderSettings::skyAmbient)
        .field("groundAmbient", &RenderSettings::groundAmbient)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("fogStart", &RenderSettings::fogStart)
        .field("exposure", &RenderSettings::exposure)
        .field("shadowDistance", &RenderSettings::shadowDistance);
}

RenderEnvironment RenderSettings::environment() const {
    // Filled by position, so the order must match RenderEnvironment's fields; two swapped floats
    // would still compile.
    return {skyAmbient, groundAmbient, fogDensity, fogStart, exposure, shadowDistance};
}

void RenderSettings::onEnable() {
    world().service<RenderWorld>().setSettings(this);
}

void RenderSettings::onDisable() {
    // Another component may have taken over since, so only the current one clears the entry.
    if (RenderWorld* rw = world().findService<RenderWorld>(); rw && rw->settings() == this)
        rw->setSettings(nullptr);
}

} // namespace bf
