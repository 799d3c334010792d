#pragma once
// Small null-safe actions shared by the level controller, the mission controller and the
// level triggers. A missing reference is skipped, never dereferenced.
#include <vector>

#include "platform/core/SceneObject.h"

namespace bf {

class AudioSource;

/// Sets the object's own active flag when the reference is live.
void setActive(const Ref<SceneObject>& object, bool on);
void setActive(SceneObject* object, bool on);
/// Entry i of a list of references, or null when out of range or empty.
template <class T> T* entry(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get()
                                                       : nullptr;
}
/// Plays the source's clip from its start.
void play(const Ref<AudioSource>& source);
/// Stops the source.
void stop(const Ref<AudioSource>& source);
/// Plays the screen fade: sets "IsFade" on the fade object's animation controller.
void playFade(const Ref<SceneObject>& fading);
/// The level controller's fade object, or an empty reference when no level is running.
Ref<SceneObject> levelFade();

} // namespace bf
