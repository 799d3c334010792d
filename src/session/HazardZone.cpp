/*
 * Turns tagged contacts into hits on the level, with a scaled-time pause between two that count.
 */
#include "session/HazardZone.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "session/LevelActions.h"
#include "session/gameManager.h"

namespace bf {

void HazardZone::describe(Describe<HazardZone>& d) {
    d.field("Tags", &HazardZone::Tags).field("Rearm", &HazardZone::Rearm);
}

void HazardZone::onTriggerEnter(Collider& other) {
    const SceneObject& entering = other.object();
    const bool counted = std::any_of(
        Tags.begin(), Tags.end(), [&](const std::string& tag) { return entering.compareTag(tag); });
    // An ignored contact leaves lastHit alone, so it does not lengthen the pause: with Rearm at 1,
    // contacts at 5, 5.6 and 6.1 count as two hits.
    if (!counted || Time::gameTime() - lastHit < Rearm) return;
    lastHit = Time::gameTime();
    if (gameManager* gm = gameManager::instance.get()) {
        play(gm->Colllision);
        gm->OnHit();
    }
}

BF_COMPONENT(HazardZone)

} // namespace bf
