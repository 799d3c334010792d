#pragma once
// The simulated ad SDK's ads as a player sees them on the desktop: a showing banner as a strip
// across the top of the screen, and a full-screen ad as a dimmed screen with a box that says
// what it is, counts a rewarded video down and has a close button. The banner lets presses
// through, so it never keeps the player from a control below it; a full-screen ad takes
// every press until it is closed. Lives on a canvas above all others, kept across scene
// loads; the ad platform makes it once the player closes ads themselves.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class Text;

class AdOverlay : public Component {
  public:
    static void describe(Describe<AdOverlay>& d);

    /// Makes the overlay's object, "AdOverlay", kept across scene loads, in the current world.
    static AdOverlay& create();

    void onCreate() override;
    /// After the frame's steps, so an ad shown in this frame is drawn in it.
    void onLateStep() override;
    /// The close button: the player closes the full-screen ad on screen.
    void Close();

  private:
    Ref<SceneObject> banner_;
    Ref<SceneObject> screen_;
    Ref<Text> title_;
    Ref<Text> detail_;
    Ref<Text> hint_;
};

} // namespace bf
