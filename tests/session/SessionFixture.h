/*
 * Supplies the world in which session tests run a gameManager without authored assets. SetUp
 * prepares the log sink, two tiny scene files, a sound clip and the objective sprites. A test then
 * sets its prefs, calls build to create and wire the objects, may add its own, and calls start,
 * which activates the GameManager so that its creation step sees finished wiring. From there
 * frames are stepped by hand, and the probes, the sink and the stored pointers show what the level
 * did.
 */
#pragma once
// A level scene built in code: the level controller wired to every group, dialog, sound and
// level root it expects, with small scenes on disk for the loads it starts.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "equipment/CraneTriggerControl.h"
#include "frontend/LoadingCustomTime.h"
#include "frontend/MainMenuController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"
#include "progress/ProgressKeys.h"
#include "session/gameManager.h"

namespace bf::test {

/// Records what the level asks of the ad layer.
class AdsProbe : public AdsManager {
  public:
    // Keeps every request in order, repeats included, so tests can count one location among
    // others.
    std::vector<adLocation> asked;
    int rewardedOffers = 0;
    // The overrides do not call the base class, so a request is only recorded.
    void showAd(adLocation location) override { asked.push_back(location); }
    void ShowRewardedAd() override { ++rewardedOffers; }
};

/// Records the hook's relayed buttons.
class HookProbe : public CraneTriggerControl {
  public:
    int picks = 0;
    int drops = 0;
    // Counts the relayed call without running the real pick or drop.
    void PickObject() override { ++picks; }
    void DropObj() override { ++drops; }
};

inline constexpr int kLines = 5;

class SessionFixture : public testing::Test {
  protected:
    void SetUp() override {
        // This flag is static and outlives a test, so it is reset before each one.
        MainMenuController::IsGoToBikeSelection = false;
        // Attached first, so that problems logged during setup and wiring are caught too.
        world.log().addSink(&sink);
        contentDir = testing::TempDir() + "session_content";
        std::filesystem::create_directories(contentDir);
        // Each scene holds a single object named after it, such as "LevelMarker", which
        // framesUntilScene looks for.
        for (const char* name : {"Level", "MainMenu"}) {
            std::ofstream(contentDir + "/" + name + ".scene.json")
                << R"({ "format": 1, "name": ")" << name << R"(", "objects": [ { "name": ")" << name
                << R"(Marker" } ] })";
        }
        world.scenes().setContentDir(contentDir);
        ASSERT_TRUE(world.scenes().loadNow("Level"));
        audio().addClip("beep", ClipData{"beep", 8000, 1, std::vector<float>(8000, 0.1f)});
        // Every sprite has its own size, so a test can tell which one is in use: objective3 is 103
        // by 53. Only ten exist, so a build with more than ten levels would name objectives that
        // have no sprite.
        for (int i = 0; i < 10; ++i) {
            SpriteInfo info;
            info.name = "objective" + std::to_string(i);
            info.width = 100 + i;
            info.height = 50 + i;
            world.service<SpriteLibrary>().define(info);
        }
    }

    /// Builds the level scene; call after the prefs are set, then run `start()`.
    void build(int levels = 10) {
        // The probes stand in for the ad layer and the crane hook, and they exist before the
        // GameManager wakes.
        SceneObject& adsObj = world.createObject("Ads");
        ads = &adsObj.addComponent<AdsProbe>();
        SceneObject& hookObj = world.createObject("Hook");
        hook = &hookObj.addComponent<HookProbe>();

        gmObject = &world.createObject("GameManager");
        gmObject->setActive(false); // wired before its creation step runs, as a scene load does
        gm = &gmObject->addComponent<gameManager>();
        SceneObject& canvas = world.createObject("Canvas");
        // Makes a canvas child with the given starting state. The groups start in a mix of on and
        // off, so what the controller switches can be seen.
        auto group = [&](const char* name, bool on) {
            SceneObject& o = world.createObject(name, &canvas);
            o.setActive(on);
            return &o;
        };
        gm->hud = group("hud", true);
        gm->CielingCrane_hud = group("CraneHud", false);
        gm->Msk_hud = group("MskHud", false);
        gm->Trolly_hud = group("TrollyHud", false);
        gm->TimeUi = group("TimeUi", true);
        gm->timeAlarm = group("timeAlarm", false);
        gm->Fading = group("Fading", true);
        gm->Objective_Dialouge = group("ObjectiveDialog", false);
        gm->ParkedImg = group("ParkedImg", false);
        gm->PickBtn_CC = group("PickBtn", true);
        gm->DropBtn_CC = group("DropBtn", true);
        // The order fixes the indices used by dialogShown: 0 Pause, 1 Complete, 2 Final, 3 Failed.
        // All four start on, so a dialog that is hidden after start was switched off by the level.
        for (const char* name : {"Pause", "Complete", "Final", "Failed"})
            gm->Dialogs.emplace_back(group(name, true));
        gm->Dialogs.emplace_back(nullptr); // empty entries are skipped
        SceneObject& objective = world.createObject("Objective", gm->Objective_Dialouge.get());
        objective.addComponent<UiRect>();
        gm->Objective = &objective.addComponent<Image>();
        gm->gamePlayTime = &world.createObject("Clock", gm->TimeUi.get()).addComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& light = world.createObject("Light" + std::to_string(i), gm->hud.get());
            gm->HitIndicator.emplace_back(&light.addComponent<Toggle>());
        }
        SceneObject& loadingObj = world.createObject("Loading", &canvas);
        loadingObj.addComponent<LoadingCustomTime>();
        loadingObj.setActive(false);
        gm->Loading = &loadingObj;
        for (const char* name :
             {"BtnSFX", "TrolliRollSound", "TinTin", "Colllision", "BreathingSound", "Metal",
              "CeilingCraneSound", "FactoryAmbiance"}) {
            // The sources are children of the inactive GameManager and become active with it in
            // start. The map gives tests the same sources that the controller fields below refer
            // to.
            AudioSource& s = world.createObject(name, gmObject).addComponent<AudioSource>();
            s.clip = AudioClip("beep");
            sound[name] = &s;
        }
        gm->BtnSFX = sound["BtnSFX"];
        gm->TrolliRollSound = sound["TrolliRollSound"];
        gm->TinTin = sound["TinTin"];
        gm->Colllision = sound["Colllision"];
        gm->BreathingSound = sound["BreathingSound"];
        gm->Metal = sound["Metal"];
        gm->CeilingCraneSound = sound["CeilingCraneSound"];
        gm->FactoryAmbiance = sound["FactoryAmbiance"];

        SceneObject& levelsRoot = world.createObject("Levels");
        // Both the line parent and each level root start off, so the level to be played needs both
        // switched on. roots[3][5] is the object "Level4_5" under "Bike4".
        for (int line = 0; line < kLines; ++line) {
            SceneObject& parent =
                world.createObject("Bike" + std::to_string(line + 1), &levelsRoot);
            parent.setActive(false);
            gm->LevelsOfBikes.emplace_back(&parent);
            roots.emplace_back();
            for (int i = 0; i < levels; ++i) {
                SceneObject& root = world.createObject(
                    "Level" + std::to_string(line + 1) + "_" + std::to_string(i), &parent);
                root.setActive(false);
                roots.back().push_back(&root);
            }
        }
        SceneObject& cuts = world.createObject("CutScenes");
        // Cut scenes, objectives and level data are indexed by level alone and shared by all
        // lines.
        for (int i = 0; i < levels; ++i) {
            SceneObject& cut = world.createObject("Cut" + std::to_string(i), &cuts);
            cut.setActive(false);
            gm->OnCompleteCutScene.emplace_back(&cut);
            gm->LevelObjectives.push_back(SpriteAsset{});
            gm->LevelObjectives.back().name = "objective" + std::to_string(i);
            gameManager::LevelsData data;
            data.LevelsTime = 12;
            gm->AllLevelsData.push_back(data);
        }
    }

    /// Runs the creation step and the first frame.
    void start() {
        gmObject->setActive(true);
        world.frame();
    }
    // line counts from 0 and counter from 1, so setLine(3, 6) plays roots[3][5]. It has to run
    // before start.
    void setLine(int line, int counter) {
        prefs().setInt("EquipedItem", line);
        prefs().setInt(keys::levelCounter(line), counter);
    }
    void runSeconds(double realSeconds) {
        // Counts on 60 frames a second and rounds to the nearest frame, so 0.95 s gives 57 and
        // 1.05 s gives 63. Without the added half, a product just below a whole number would lose
        // a frame.
        const int frames = static_cast<int>(realSeconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            world.frame();
    }
    /// Frames until the active scene's marker shows; -1 when it does not within `limit`.
    int framesUntilScene(const std::string& name, int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.frame();
            // The marker alone is not enough: SetUp already loaded Level, so its marker is there
            // before any reload. The GameManager must be gone as well to prove that a new scene
            // replaced the built one.
            if (world.findObject(name + "Marker") && !world.findObject("GameManager")) return i;
        }
        return -1;
    }
    // An empty reference counts as not shown. Only the object's own flag is read, so something
    // under a hidden parent can still count as shown.
    bool shown(const Ref<SceneObject>& o) const { return o && o->activeSelf(); }
    bool dialogShown(int i) const { return shown(gm->Dialogs[static_cast<std::size_t>(i)]); }
    // Takes the game channel only; engine problems are checked through the sink itself.
    std::vector<std::string> gameLines() const { return sink.texts(LogChannel::Game); }

    World world;
    CaptureSink sink;
    std::string contentDir;
    // Null until build runs. The world owns the objects, so a pointer must not be used after its
    // object is destroyed.
    SceneObject* gmObject = nullptr;
    gameManager* gm = nullptr;
    AdsProbe* ads = nullptr;
    HookProbe* hook = nullptr;
    std::map<std::string, AudioSource*> sound;
    std::vector<std::vector<SceneObject*>> roots; // [line][level]
};

} // namespace bf::test
