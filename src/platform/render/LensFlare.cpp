/*
 * Puts a lens flare on its world's RenderWorld list while it is enabled, and names its settings
 * for the type description.
 */
#include "platform/render/LensFlare.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bf {

BF_COMPONENT(LensFlare)

void LensFlare::describe(Describe<LensFlare>& d) {
    d.field("color", &LensFlare::color)
        .field("brightness", &LensFlare::brightness)
        .field("intensity", &LensFlare::brightness)
        .field("fadeSpeed", &LensFlare::fadeSpeed);
}

void LensFlare::onEnable() {
    world().service<RenderWorld>().addLensFlare(*this);
}

void LensFlare::onDisable() {
    // Null means there is no RenderWorld, so no list to leave.
    if (RenderWorld* rw = world().findService<RenderWorld>()) rw->removeLensFlare(*this);
}

} // namespace bf
