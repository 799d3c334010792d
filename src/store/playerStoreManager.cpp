/*
 * Runs the item store: the first frame puts the stored balance, ownership and equipped item on
 * screen, and later presses arrive by button name. Moving to another item goes through showItem,
 * which changes arrayIndex and captures the price of an unowned item in ItemPrice. Buy only opens
 * a dialog and raises confirmation; the purchase itself happens in YNButton, which relies on
 * arrayIndex and ItemPrice still describing the item on screen. Balance and equipped item live in
 * preferences and are read again when needed.
 */
#include "store/playerStoreManager.h"

#include <charconv>

#include "platform/audio/AudioSource.h"
#include "platform/core/Preferences.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "store/StoreCarousel.h"

namespace bf {

namespace {
// An empty reference is skipped, so a scene may leave an object unassigned.
void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Gives null for an index outside the list, so the parallel lists may be shorter than itemSwipe:
// with three prices, item 3 simply has none. The pointer refers into the vector and is valid only
// while that vector is unchanged.
template <class T> const T* at(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[i] : nullptr;
}

using carousel::buyKey;
} // namespace

void playerStoreManager::describe(Describe<playerStoreManager>& d) {
    d.field("itemSwipe", &playerStoreManager::itemSwipe)
        .field("ModelSwipe", &playerStoreManager::ModelSwipe)
        .field("VideoButton", &playerStoreManager::VideoButton)
        .field("buy_button", &playerStoreManager::buy_button)
        .field("select_button", &playerStoreManager::select_button)
        .field("selected_button", &playerStoreManager::selected_button)
        .field("NECMessage", &playerStoreManager::NECMessage)
        .field("ConfirmBuy", &playerStoreManager::ConfirmBuy)
        .field("arrayIndex", &playerStoreManager::arrayIndex)
        .field("FirstProperty", &playerStoreManager::FirstProperty)
        .field("SecondProperty", &playerStoreManager::SecondProperty)
        .field("ThirdProperty", &playerStoreManager::ThirdProperty)
        .field("FirstValues", &playerStoreManager::FirstValues)
        .field("SecondValues", &playerStoreManager::SecondValues)
        .field("ThirdValues", &playerStoreManager::ThirdValues)
        .field("ItemPrices", &playerStoreManager::ItemPrices)
        .field("ItemPricesImages", &playerStoreManager::ItemPricesImages)
        .field("next_button", &playerStoreManager::next_button)
        .field("prev_button", &playerStoreManager::prev_button)
        .field("totalCashText", &playerStoreManager::totalCashText)
        .field("ItemPrice", &playerStoreManager::ItemPrice)
        .field("confirmation", &playerStoreManager::confirmation)
        .field("BtnClickSound", &playerStoreManager::BtnClickSound);
    d.op("BtnController", &playerStoreManager::BtnController)
        .op("YNButton", &playerStoreManager::YNButton)
        .op("OKButton", &playerStoreManager::OKButton)
        .op("BtnSoundControl", &playerStoreManager::BtnSoundControl);
}

// The whole text must be consumed by from_chars: "250" gives 250, while "$250", "250 ", "-5", an
// empty text and a number too large for int all give -1.
int playerStoreManager::parsePrice(const std::string& text) {
    int value = -1;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty() || value < 0) return -1;
    return value;
}

// A bar moves only when it has both a slider and a value for this item; otherwise the slider keeps
// the value it already showed.
void playerStoreManager::setBars(int item) {
    if (const float* v = at(FirstValues, item); v && FirstProperty) FirstProperty->setValue(*v);
    if (const float* v = at(SecondValues, item); v && SecondProperty) SecondProperty->setValue(*v);
    if (const float* v = at(ThirdValues, item); v && ThirdProperty) ThirdProperty->setValue(*v);
}

// Hides the arrow that would lead past an end: with four items, Next disappears at index 3 because
// 3 + 1 equals the count.
void playerStoreManager::setArrows() {
    setActive(next_button, arrayIndex + 1 != itemCount());
    setActive(prev_button, arrayIndex != 0);
}

// Compares only the equipped index and does not test ownership, so callers establish that the item
// is owned first.
void playerStoreManager::showEquipState(int item) {
    const bool equipped = prefs().getInt("EquipeItem") == item;
    setActive(select_button, !equipped);
    setActive(selected_button, equipped);
}

// Fixes the amount that Buy checks and Yes charges. A missing label gives -1 too, which Buy
// refuses.
void playerStoreManager::capturePrice(int item) {
    const Ref<Text>* label = at(ItemPrices, item);
    // A label that is not a price makes the item unaffordable rather than free.
    const int price = label && *label ? parsePrice((*label)->text) : -1;
    ItemPrice = price;
}

void playerStoreManager::onFirstFrame() {
    setActive(VideoButton, false);
    confirmation = false;
    Time::setTimeScale(1);
    if (totalCashText) totalCashText->setText(std::to_string(prefs().getInt("Cash")));
    // Item 0 is granted ahead of the ownership check further down, so that check can already see
    // it.
    prefs().setInt(buyKey(0), 1);
    for (int i = 0; i < itemCount(); ++i) {
        const bool shown = i == arrayIndex;
        setActive(itemSwipe[i], shown);
        if (const auto* m = at(ModelSwipe, i)) setActive(*m, shown);
    }
    setBars(arrayIndex);
    if (carousel::owned(arrayIndex)) {
        setActive(buy_button, false);
        showEquipState(arrayIndex);
    } else {
        // Without its price an item shown first would be bought for nothing.
        capturePrice(arrayIndex);
    }
    setArrows();
}

// Walks the whole list rather than just the old and new item, so only item k stays visible
// whatever was shown before. k must be a valid index of itemSwipe.
void playerStoreManager::showItem(int k) {
    arrayIndex = k;
    setBars(k);
    for (int i = 0; i < itemCount(); ++i) {
        const Ref<SceneObject>* model = at(ModelSwipe, i);
        const Ref<Text>* price = at(ItemPrices, i);
        const Ref<SceneObject>* badge = at(ItemPricesImages, i);
        if (i != k) {
            setActive(itemSwipe[i], false);
            if (model) setActive(*model, false);
            continue;
        }
        setActive(itemSwipe[i], true);
        if (model) setActive(*model, true);
        const bool isOwned = carousel::owned(i);
        // The price label and its badge belong to an item still for sale, so both vanish once it
        // is owned.
        if (price && *price) (*price)->setEnabled(!isOwned);
        if (badge) setActive(*badge, !isOwned);
        if (isOwned) {
            setActive(buy_button, false);
            showEquipState(i);
        } else {
            capturePrice(i);
            setActive(buy_button, true);
            setActive(select_button, false);
            setActive(selected_button, false);
        }
    }
}

// Next and Previous step a copy of the index; arrayIndex changes in showItem, and only if
// carousel::step reports a move. An unknown name makes no click and merely refreshes the arrows.
void playerStoreManager::BtnController(const std::string& name) {
    if (name == "Next") {
        BtnSoundControl();
        if (int k = arrayIndex; carousel::step(k, +1, itemCount())) showItem(k);
    } else if (name == "Previous") {
        BtnSoundControl();
        if (int k = arrayIndex; carousel::step(k, -1, itemCount())) showItem(k);
    } else if (name == "Buy") {
        BtnSoundControl();
        // Exactly one of the two blocks below runs. With 300 in cash, a price of 300 opens the
        // dialog, while 301 or an unreadable price opens the message.
        const bool priced = ItemPrice >= 0;
        if (priced && prefs().getInt("Cash") >= ItemPrice) {
            setActive(ConfirmBuy, true);
            confirmation = true;
        }
        if (!priced || prefs().getInt("Cash") < ItemPrice) {
            setActive(NECMessage, true);
            confirmation = false;
        }
    } else if (name == "Equipe") {
        BtnSoundControl();
        // Only an owned item can be equipped, or marked as equipped.
        if (carousel::owned(arrayIndex)) {
            // Both keys take the same index; showEquipState reads back EquipeItem.
            prefs().setInt("EquipeItem", arrayIndex);
            prefs().setInt("CurrentItem", arrayIndex);
            setActive(buy_button, false);
            setActive(select_button, false);
            setActive(selected_button, true);
        }
    } else if (name == "Back") {
        BtnSoundControl();
        world().scenes().load("MainMenu");
    } else if (name == "Proceed") {
        BtnSoundControl();
        world().scenes().load("LevelSelection");
    }
    setArrows();
}

void playerStoreManager::YNButton(const std::string& btnName) {
    BtnSoundControl();
    if (btnName == "Yes") {
        // Yes without a raised flag charges nothing and only closes the dialog.
        if (confirmation) {
            if (const auto* price = at(ItemPrices, arrayIndex); price && *price)
                (*price)->setEnabled(false);
            if (const auto* badge = at(ItemPricesImages, arrayIndex)) setActive(*badge, false);
            prefs().setInt(buyKey(arrayIndex), 1);
            // Buy compared the balance with this same ItemPrice before opening the dialog, so 500
            // in cash at a price of 200 leaves 300.
            const int cash = prefs().getInt("Cash") - ItemPrice;
            prefs().setInt("Cash", cash);
            if (totalCashText) totalCashText->setText("$ " + std::to_string(cash));
            setActive(buy_button, false);
            // Buying does not equip: the player is offered the select button and must press it.
            setActive(select_button, true);
            setActive(selected_button, false);
            // One confirmation buys once: a second Yes must not charge again.
            confirmation = false;
        }
        setActive(ConfirmBuy, false);
    } else if (btnName == "No") {
        setActive(ConfirmBuy, false);
    }
}

void playerStoreManager::OKButton() {
    BtnSoundControl();
    setActive(NECMessage, false);
}

void playerStoreManager::BtnSoundControl() {
    if (prefs().getInt("Sound") == 1 && BtnClickSound) BtnClickSound->play();
}

BF_COMPONENT(playerStoreManager)

} // namespace bf
