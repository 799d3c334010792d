/*
 * Runs two independent routines from the first frame, one counting down to the main menu and one
 * typing the loading text. Neither waits for the other, so SceneTime alone decides when the scene
 * changes.
 */
#include "frontend/Splash.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace bf {

void Splash::describe(Describe<Splash>& d) {
    d.field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("sound", &Splash::sound)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime);
}

void Splash::onFirstFrame() {
    // A time scale left at 0 would keep both routines waiting, so it is reset before they start.
    Time::setTimeScale(1);
    sound = object().getComponent<AudioSource>();
    objective_text = " LOADING\nPLEASE WAIT\n...";
    startRoutine(SceneToLoad());
    startRoutine(TypeText());
}

Routine Splash::SceneToLoad() {
    co_await waitSeconds(SceneTime);
    world().scenes().load("MainMenu");
}

Routine Splash::TypeText() {
    co_await waitSeconds(0.2);
    message = objective_text;
    if (textComp) textComp->setText("");
    // Spaces and line breaks count as letters too: the 24 characters at 0.1 seconds each, after
    // the 0.2 second delay, take about 2.6 seconds.
    for (char letter : message) {
        if (textComp) textComp->text += letter;
        if (sound) sound->play();
        co_await waitSeconds(letterPause);
    }
}

BF_COMPONENT(Splash)

} // namespace bf
