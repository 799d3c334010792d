/*
 * Copies the anchor's position onto this object each frame and, when IsYRotate is set, watches a
 * skinned mesh below it for changes of visibility. IsOnce remembers the state last acted on, so
 * one turn follows each change rather than each frame.
 */
#include "ambient/UpdatePosition.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace bf {

void UpdatePosition::describe(Describe<UpdatePosition>& d) {
    d.field("Anchor", &UpdatePosition::Anchor)
        .field("AnchorRotation", &UpdatePosition::AnchorRotation)
        .field("IsYRotate", &UpdatePosition::IsYRotate)
        .field("IsOnce", &UpdatePosition::IsOnce);
}

void UpdatePosition::onFirstFrame() {
    if (!Anchor) return;
    Collider* own = object().getComponent<Collider>();
    Collider* anchor = Anchor->getComponent<Collider>();
    if (own && anchor) physics().ignoreContacts(*own, *anchor);
}

void UpdatePosition::onFrame() {
    if (Anchor) transform().setPosition(Anchor->transform().position());
    if (!IsYRotate) return;
    const auto* skin = object().getComponentInChildren<SkinnedMeshRenderer>(true);
    if (!skin) return;
    // IsOnce starts false by default, so a mesh already shown on the first frame causes a turn at
    // once, while one hidden from the start causes none.
    if (skin->enabled() && !IsOnce) {
        turnByAnchorYaw();
        IsOnce = true;
    }
    if (!skin->enabled() && IsOnce) {
        turnByAnchorYaw();
        IsOnce = false;
    }
}

void UpdatePosition::turnByAnchorYaw() {
    if (!AnchorRotation) return;
    // The yaw is added to the present rotation, not set: with the anchor at 30 degrees, a show and
    // a hide turn the object by 60 in total.
    transform().rotate({0, quatToEuler(AnchorRotation->transform().rotation()).y, 0});
}

BF_COMPONENT(UpdatePosition)

} // namespace bf
