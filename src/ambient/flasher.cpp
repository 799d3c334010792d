/*
 * Turns game time into one pulse value per physics step and writes it, as a blend of two colours
 * or as an alpha, to whichever visual components the object has. All of them share that value, so
 * they stay in phase, and missing components are skipped. Nothing is accumulated between steps:
 * the look depends on game time and the fields alone.
 */
#include "ambient/flasher.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color kBlack{0, 0, 0, 1};

// Does not clamp t; it relies on pulseAt staying within 0..1.
Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
} // namespace

void flasher::describe(Describe<flasher>& d) {
    d.field("speed", &flasher::speed).field("col1", &flasher::col1).field("col2", &flasher::col2);
}

float flasher::pulseAt(double gameTime) const {
    const double t = gameTime * static_cast<double>(speed);
    // Folds time into one period of 2, rising up to 1 and falling after it: speed 2 at 0.75 s
    // gives t = 1.5 and a pulse of 0.5.
    double phase = std::fmod(t, 2.0);
    // fmod keeps the sign of its first argument, so a negative speed needs the shift: -0.5 becomes
    // 1.5.
    if (phase < 0) phase += 2.0;
    return static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
}

void flasher::onPhysicsStep() {
    const float p = pulseAt(Time::gameTime());
    SceneObject& self = object();
    if (auto* sprite = self.getComponent<SpriteRenderer>()) {
        if (Material* m = sprite->material()) m->color = lerp(col1, col2, p);
    }
    if (auto* mesh = self.getComponent<MeshRenderer>()) {
        if (Material* m = mesh->material()) m->color = lerp(kRed, kYellow, p);
    }
    if (auto* light = self.getComponent<Light>()) light->color = lerp(kRed, kYellow, p);
    if (auto* flare = self.getComponent<LensFlare>()) flare->color = lerp(kBlack, kYellow, p);
    if (auto* text = self.getComponent<Text>()) text->color = lerp(kRed, kYellow, p);
    if (auto* group = self.getComponent<FadeGroup>()) group->setAlpha(0.4f + 0.6f * p);
}

BF_COMPONENT(flasher)

} // namespace bf
