#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"

namespace bf {

class Button;
class Camera;

/// The bike store: a carousel over the bike lines with next and previous arrows, the store
/// camera gliding to the shown line's model, and for each line its buy control (a free
/// purchase once confirmed, kept as "BuyItem_" + line), its watch-video control (a
/// rewarded video that unlocks the line for good through the line's video key) and its
/// select control (makes an owned line the current one and opens the level selection).
/// Every time the store is shown it forces normal speed and re-derives ownership from the
/// video keys. The store that last ran its first frame keeps `instance`.
class StoreManager : public Component {
  public:
    /// One bike line as the store shows it.
    struct ModelCharacteristics {
        SpriteAsset UnlockText;
        Vec3 itemPos{0, 0, 0};
        static void describe(Describe<ModelCharacteristics>& d);
    };

    static void describe(Describe<StoreManager>& d);

    /// The store that last ran its first frame.
    static Ref<StoreManager> instance;

    Ref<SceneObject> buyButton;
    Ref<SceneObject> selectButton;
    Ref<SceneObject> nextButton;
    Ref<SceneObject> previousButton;
    Ref<Camera> StoreCamera;
    Vec3 cameraOffset{0, 1, 0};
    std::vector<ModelCharacteristics> ModelSpecs;
    Ref<SceneObject> WatchVideoBtn;
    Ref<SceneObject> VideoNotReady;
    int arrayIndex = 0;
    int Items = 0;
    Ref<Button> Play;

    void onFirstFrame() override;
    void onEnable() override;
    void onFrame() override;

    /// Shows the next line.
    void Next();
    /// Shows the previous line.
    void Previous();
    /// The buy control: the scene opens the confirmation.
    void Buy();
    /// The confirmation's yes: the shown line is owned from now on.
    void Yes();
    void No();
    void OKButton();
    /// Makes the shown line current when it is owned, then opens the level selection.
    void Select();
    /// Asks the ad adapter for a video that unlocks the shown line.
    void WatchVideo();
    /// The adapter's success callback: the unlock follows 0.1 s later.
    void RewardSuccessfull();
    /// The adapter's failure callback: says that no video can be shown.
    void RewardFailed();
    void onRewardedVideoCompleted();
    /// The delayed unlock of the line shown at that moment.
    void CallBackRewarded();
    /// Unlocks line bikeIndex (1 to 4) for good; any other index does nothing.
    void adReward(int bikeIndex);
    /// Closes the video-not-ready panel.
    void OK_VideoNotReady();
    /// The menu click.
    void BtnSoundControl();

    /// The video key of a line, or empty for line 0 and unknown lines.
    static const char* videoKey(int line);

  private:
    void showLine(int line);
    void setArrows();
    void setBuyPicture(int line);
    void setSelectable(bool on);
};

} // namespace bf
