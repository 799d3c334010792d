/*
 * Wraps calls on objects, sounds and the fade so that callers need no null checks of their own.
 */
#include "session/LevelActions.h"

#include "platform/animation/AnimationController.h"
#include "platform/audio/AudioSource.h"
#include "session/gameManager.h"

namespace bf {

void setActive(const Ref<SceneObject>& object, bool on) {
    setActive(object.get(), on);
}

void setActive(SceneObject* object, bool on) {
    if (object) object->setActive(on);
}

void play(const Ref<AudioSource>& source) {
    if (source) source->play();
}

void stop(const Ref<AudioSource>& source) {
    if (source) source->stop();
}

void playFade(const Ref<SceneObject>& fading) {
    if (!fading) return;
    // A fade object without an animation controller is skipped as well. Nothing here sets the flag
    // back to false.
    if (auto* anim = fading->getComponent<AnimationController>()) anim->setBool("IsFade", true);
}

Ref<SceneObject> levelFade() {
    return gameManager::instance ? gameManager::instance->Fading : Ref<SceneObject>();
}

} // namespace bf
