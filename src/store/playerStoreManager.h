#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class AudioSource;
class Slider;
class Text;

/// The player store, a scene of its own: a swipe of items, each with a card, a model, three
/// characteristic bars and a price; an item is bought with the "Cash" balance after a
/// confirmation (the price is the one captured when the item was shown) and an owned one is
/// equipped under "EquipeItem". Back and Proceed leave for the main menu and the level
/// selection.
class playerStoreManager : public Component {
  public:
    static void describe(Describe<playerStoreManager>& d);

    std::vector<Ref<SceneObject>> itemSwipe;
    std::vector<Ref<SceneObject>> ModelSwipe;
    Ref<SceneObject> VideoButton;
    Ref<SceneObject> buy_button;
    Ref<SceneObject> select_button;
    Ref<SceneObject> selected_button;
    Ref<SceneObject> NECMessage;
    Ref<SceneObject> ConfirmBuy;
    int arrayIndex = 0;
    Ref<Slider> FirstProperty;
    Ref<Slider> SecondProperty;
    Ref<Slider> ThirdProperty;
    std::vector<float> FirstValues;
    std::vector<float> SecondValues;
    std::vector<float> ThirdValues;
    std::vector<Ref<Text>> ItemPrices;
    std::vector<Ref<SceneObject>> ItemPricesImages;
    Ref<SceneObject> next_button;
    Ref<SceneObject> prev_button;
    Ref<Text> totalCashText;
    int ItemPrice = 0;
    bool confirmation = false;
    Ref<AudioSource> BtnClickSound;

    void onFirstFrame() override;

    /// The screen's buttons, by name: "Next", "Previous", "Buy", "Equipe", "Back", "Proceed".
    void BtnController(const std::string& name);
    /// The confirmation's buttons: "Yes" buys the shown item, "No" closes.
    void YNButton(const std::string& btnName);
    /// Closes the not-enough-cash message.
    void OKButton();
    /// The click, when "Sound" reads 1.
    void BtnSoundControl();

    /// The price in a label's text, or -1 when it is not a plain decimal integer.
    static int parsePrice(const std::string& text);

  private:
    int itemCount() const { return static_cast<int>(itemSwipe.size()); }
    void showItem(int k);
    void setBars(int item);
    void setArrows();
    void showEquipState(int item);
    void capturePrice(int item);
};

} // namespace bf
