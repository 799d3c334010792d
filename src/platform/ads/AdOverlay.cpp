/*
 * Draws the simulated SDK's ads with ordinary UI objects. The whole tree is built once, hidden,
 * when the component is created; from then on each late step reads the SDK's state, switches the
 * two parts on or off and rewrites the texts. The overlay keeps no ad state of its own. A press on
 * the close button goes to the SDK, and the screen disappears when a late step finds no ad there
 * any more.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace bf {

namespace {
constexpr int kAboveEverything = 1000;
constexpr float kBannerHeight = 90; // canvas units at 1080 p: the smart banner of a phone
const Color kInk{0.12f, 0.13f, 0.16f, 1};
const Color kSafetyYellow{1, 0.8f, 0.1f, 1};
const Color kPaper{0.96f, 0.96f, 0.94f, 1};

// Places a child by a single anchor point. A caller that wants stretching changes anchorMin and
// anchorMax afterwards, as the banner does.
SceneObject& element(SceneObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position,
                     Vec2 size) {
    SceneObject& obj = world().createObject(name, &parent);
    UiRect& r = obj.addComponent<UiRect>();
    r.setAnchor(anchor);
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return obj;
}

Image& fill(SceneObject& obj, Color color) {
    Image& image = obj.addComponent<Image>();
    image.color = color;
    return image;
}

Text& label(SceneObject& obj, const std::string& text, int size, Color color) {
    Text& t = obj.addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.align = TextAlign::Center;
    return t;
}

std::string secondsText(double seconds) {
    const int whole = static_cast<int>(std::ceil(seconds));
    return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}
} // namespace

void AdOverlay::describe(Describe<AdOverlay>& d) {
    d.op("Close", &AdOverlay::Close);
}

AdOverlay& AdOverlay::create() {
    SceneObject& obj = bf::world().createObject("AdOverlay");
    obj.keepAcrossLoads();
    // The canvas is added before the overlay component, so it is already on the object when
    // onCreate builds the elements below it.
    obj.addComponent<Canvas>().sortOrder = kAboveEverything;
    return obj.addComponent<AdOverlay>();
}

void AdOverlay::onCreate() {
    SceneObject& root = object();

    SceneObject& banner = element(root, "Banner", {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, kBannerHeight});
    UiRect& strip = *banner.getComponent<UiRect>();
    // The anchors span the parent's full width, so the width of 0 given above adds nothing to it;
    // both vertical anchors at 1 hold the strip to the top edge.
    strip.anchorMin = {0, 1};
    strip.anchorMax = {1, 1};
    fill(banner, kInk).raycastTarget = false;
    SceneObject& bannerText =
        element(banner, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, kBannerHeight});
    label(bannerText, "Ad  -  banner", 40, kSafetyYellow);
    banner.setActive(false);
    banner_ = &banner;

    // The full-screen ad: a dimmed screen that takes every press, and the box on it.
    SceneObject& screen = world().createObject("Screen", &root);
    screen.addComponent<UiRect>().stretchToParent();
    fill(screen, Color{0, 0, 0, 0.72f});
    SceneObject& box = element(screen, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 600});
    fill(box, kInk).cornerRadius = 28;
    SceneObject& title = element(box, "Title", {0.5f, 1}, {0.5f, 1}, {0, -50}, {900, 90});
    title_ = &label(title, "Ad", 72, kSafetyYellow);
    SceneObject& detail = element(box, "Detail", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 70});
    detail_ = &label(detail, "", 44, kPaper);
    SceneObject& hint = element(box, "Hint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {900, 60});
    hint_ = &label(hint, "", 34, kPaper);
    SceneObject& close = element(box, "Close", {0.5f, 0}, {0.5f, 0}, {0, 50}, {340, 120});
    fill(close, kSafetyYellow);
    // The handler is bound by name, so this string must match the operation registered in
    // describe.
    close.addComponent<Button>().onClick.add(*this, "Close");
    SceneObject& closeLabel = world().createObject("Label", &close);
    closeLabel.addComponent<UiRect>().stretchToParent();
    label(closeLabel, "Close", 48, kInk);
    screen.setActive(false);
    screen_ = &screen;
}

void AdOverlay::onLateStep() {
    // With another SDK installed this is null; `up` then stays empty and both parts are switched
    // off.
    const SimulatedAdSdk* sdk = world().service<AdPlatform>().simulated();
    const auto up = sdk ? sdk->adOnScreen() : std::nullopt;
    if (banner_) banner_->setActive(sdk && sdk->bannerShowing());
    if (!screen_) return;
    screen_->setActive(up.has_value());
    // Past this point `sdk` cannot be null, because an ad on screen can only have come from it.
    if (!up) return;
    if (up->kind == AdKind::Rewarded) {
        // With 2.4 seconds left the box reads "Your reward in 3 seconds" and warns against
        // closing; at 0 both lines change to the earned reward.
        const double left = sdk->rewardSecondsLeft();
        title_->text = "Ad  -  rewarded video";
        detail_->text = left > 0 ? "Your reward in " + secondsText(left) : "Reward earned";
        hint_->text = left > 0 ? "Closing it now gives no reward" : "Close the video to collect it";
    } else {
        title_->text = "Ad";
        detail_->text = "Close the ad to go on playing";
        hint_->text = "";
    }
}

void AdOverlay::Close() {
    // Without a simulated SDK there is nothing to close, and the press does nothing.
    if (SimulatedAdSdk* sdk = world().service<AdPlatform>().simulated()) sdk->closeAdOnScreen();
}

BF_COMPONENT(AdOverlay)

} // namespace bf
