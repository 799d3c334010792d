#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class Button;
class Camera;

/// The model-selection screen: a carousel over the bike lines with the camera gliding to
/// the shown model, equipping owned lines ("EquipedItem"), and buying a line behind a
/// progress gate: the purchase confirmation opens once the player has passed the fourth
/// level ("Level_Number", or the current line's level counter, above 4), otherwise a
/// message says the line is not yet earned. Buying costs nothing.
class JetSelection : public Component {
  public:
    /// Where one line's model stands.
    struct SelectedModelCharacteristics {
        Vec3 itemPos{0, 0, 0};
        static void describe(Describe<SelectedModelCharacteristics>& d);
    };

    static void describe(Describe<JetSelection>& d);

    Ref<SceneObject> buyButton;
    Ref<SceneObject> selectButton;
    Ref<SceneObject> selectedButton;
    Ref<SceneObject> NECMessage;
    Ref<SceneObject> ConfirmBuy;
    Ref<SceneObject> nextButton;
    Ref<SceneObject> previousButton;
    Ref<SceneObject> hud;
    Ref<Camera> StoreCamera;
    Vec3 cameraOffset{0, 1, 0};
    std::vector<SelectedModelCharacteristics> ModelSpecs;
    int arrayIndex = 0;
    int Items = 0;
    Ref<Button> Play;

    void onEnable() override;
    void onFrame() override;

    void Next();
    void Previous();
    /// Opens the purchase confirmation when the gate is open, else the refusal message.
    void Buy();
    /// Buys the shown line.
    void Yes();
    void No();
    /// Closes the refusal message.
    void OKButton();
    /// Makes the shown line current when it is owned.
    void Select();
    void BtnSoundControl();

    /// The progress value the purchase gate compares with 4.
    static int gateValue();

  private:
    void setArrows();
    void hidePlay();
};

} // namespace bf
