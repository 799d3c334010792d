// Pointer hit tests over a busy HUD: a grid of buttons on panels, with labels, under one
// canvas. The baseline scans the same rectangles as a flat array.
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace bf {
namespace {

// Four panels of 480 units stand side by side, so the HUD spans x from 0 to 1920, the range that
// the pointer sweeps.
constexpr int kPanels = 4;
constexpr int kPerSide = 8; // buttons per panel: kPerSide × kPerSide

void buildHud(World& world) {
    SceneObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int p = 0; p < kPanels; ++p) {
        SceneObject& panel = world.createObject("Panel", &canvas);
        UiRect& pr = panel.addComponent<UiRect>();
        pr.setAnchor({0, 0});
        pr.pivot = {0, 0};
        pr.position = {p * 480.0f, 100};
        pr.size = {480, 800};
        panel.addComponent<Image>();
        for (int i = 0; i < kPerSide * kPerSide; ++i) {
            SceneObject& b = world.createObject("Button", &panel);
            UiRect& r = b.addComponent<UiRect>();
            r.setAnchor({0, 0});
            r.pivot = {0, 0};
            // The remainder picks the column and the integer division the row, so button 9 goes to
            // column 1, row 1, at (60, 100) within its panel. Eight steps of 60 by 100 fill the
            // 480 by 800 panel, and the smaller button size leaves 10-unit gaps where only the
            // panel lies.
            r.position = {(i % kPerSide) * 60.0f, (i / kPerSide) * 100.0f};
            r.size = {50, 90};
            b.addComponent<Image>();
            b.addComponent<Button>();
            world.createObject("Label", &b).addComponent<Text>();
        }
    }
}

void BM_Ui_HitTest(benchmark::State& state) {
    World world;
    buildHud(world);
    world.frame();
    UiService& service = ui();
    float x = 0;
    for (auto _ : state) {
        // The steps run 37, 74 and so on to 1924, just past the last panel's edge at 1920, then
        // restart at 0, so the sweep mixes buttons, gaps and a miss.
        x = x > 1900 ? 0 : x + 37;
        benchmark::DoNotOptimize(service.hitTest({x, 500}));
    }
    // One for each panel plus two for each button, itself and its label: 4 * (1 + 2 * 64) = 516,
    // as many as the flat scan holds.
    state.counters["elements"] = kPanels * (1 + 2 * kPerSide * kPerSide);
}
BENCHMARK(BM_Ui_HitTest);

void BM_Ui_HitTestBaselineFlatScan(benchmark::State& state) {
    std::vector<ScreenRect> rects;
    for (int p = 0; p < kPanels; ++p) {
        rects.push_back({{p * 480.0f, 100}, {p * 480.0f + 480, 900}});
        for (int i = 0; i < kPerSide * kPerSide; ++i) {
            Vec2 min{p * 480.0f + (i % kPerSide) * 60.0f, 100 + (i / kPerSide) * 100.0f};
            // The same rectangle goes in twice, for the button and for its label.
            rects.push_back({min, min + Vec2(50, 90)});
            rects.push_back({min, min + Vec2(50, 90)});
        }
    }
    float x = 0;
    for (auto _ : state) {
        x = x > 1900 ? 0 : x + 37;
        int top = -1;
        for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
            // There is no early exit: a later rectangle lies over an earlier one, so the last
            // match wins and each query tests all 516.
            if (rects[i].contains({x, 500})) top = i;
        }
        benchmark::DoNotOptimize(top);
    }
}
BENCHMARK(BM_Ui_HitTestBaselineFlatScan);

} // namespace
} // namespace bf
