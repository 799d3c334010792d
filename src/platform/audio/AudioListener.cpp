/*
 * Passes the listener volume to and from the audio service and keeps no state here.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace bf {

float AudioListener::volume() {
    return audio().listenerVolume();
}
void AudioListener::setVolume(float volume) {
    audio().setListenerVolume(volume);
}

} // namespace bf
