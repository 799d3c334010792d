/*
 * Covers two small scene components that pass requests on: SoundsCue asks the SoundsManager for a
 * screen's music when its panel becomes active, and SceneLink starts a scene load, directly or
 * through a loading screen. The cue test runs no frames, so its effects must be immediate; the
 * link test counts frames to tell the two ways of loading apart.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "frontend/LoadingCustomTime.h"
#include "frontend/SceneLink.h"
#include "frontend/SoundsCue.h"
#include "frontend/SoundsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

// Adds a child with a looping source, so that a playing source does not fall silent by reaching
// the end of its clip.
AudioSource& source(World& w, SceneObject& parent, const char* name) {
    auto& s = w.createObject(name, &parent).addComponent<AudioSource>();
    s.clip.name = "ButtonClick";
    s.loop = true;
    return s;
}

TEST(SoundsCueTest, AScreenAsksForItsMusicEachTimeItIsShown) {
    World w;
    SceneObject& o = w.createObject("SoundsManager");
    // The manager must have its sources before it wakes, and each panel below its Cue, so all of
    // them are built inactive.
    o.setActive(false);
    auto& sounds = o.addComponent<SoundsManager>();
    sounds.MainMenuMusic = &source(w, o, "MainMenuMusic");
    sounds.StoreMusic = &source(w, o, "StoreMusic");
    sounds.Settings = &w.createObject("Settings", &o);
    sounds.Settings->setActive(false);
    o.setActive(true);

    SceneObject& menu = w.createObject("MainPanel");
    menu.setActive(false);
    menu.addComponent<SoundsCue>().Cue = static_cast<int>(SoundsLocation::MainMenu);
    SceneObject& store = w.createObject("StorePanel");
    store.setActive(false);
    store.addComponent<SoundsCue>().Cue = static_cast<int>(SoundsLocation::Store);

    menu.setActive(true);
    EXPECT_TRUE(sounds.MainMenuMusic->isPlaying());
    // The menu panel is still active here; the store's cue alone has to stop the menu music.
    store.setActive(true);
    EXPECT_TRUE(sounds.StoreMusic->isPlaying());
    EXPECT_FALSE(sounds.MainMenuMusic->isPlaying());
    store.setActive(false);
    // Hiding a panel and showing it again must ask for the music anew. If the cue worked only on
    // the first activation, the store music would go on playing.
    menu.setActive(false);
    menu.setActive(true);
    EXPECT_TRUE(sounds.MainMenuMusic->isPlaying());
    EXPECT_FALSE(sounds.StoreMusic->isPlaying());

    menu.getComponent<SoundsCue>()->SettingsPanel();
    EXPECT_TRUE(sounds.Settings->activeSelf());
}

// A panel may be used in a world that has no manager. Activation, the settings button and a direct
// cue must all pass without effect and without creating an instance.
TEST(SoundsCueTest, WithoutASoundsManagerNothingHappens) {
    World w;
    SceneObject& o = w.createObject("Panel");
    o.setActive(false);
    auto& cue = o.addComponent<SoundsCue>();
    cue.Cue = 0;
    o.setActive(true);
    cue.SettingsPanel();
    cue.Play_Sound(3);
    EXPECT_EQ(SoundsManager::instance.get(), nullptr);
}

TEST(SceneLinkTest, LoadsItsSceneDirectlyOrThroughTheLoadingScreen) {
    const std::string dir = testing::TempDir() + "link_content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/MainMenu.scene.json")
        << R"({ "format": 1, "name": "MainMenu", "objects": [] })";
    for (bool withLoading : {false, true}) {
        World w;
        w.scenes().setContentDir(dir);
        auto& link = w.createObject("Back").addComponent<SceneLink>();
        link.SceneName = "MainMenu";
        if (withLoading) {
            SceneObject& loading = w.createObject("Loading");
            loading.setActive(false);
            loading.addComponent<LoadingCustomTime>();
            link.Loading = &loading;
        }
        link.Open();
        w.frame();
        // After one frame the direct link has already switched scenes, while the link with a
        // loading screen still has no active scene and needs up to 120 further frames.
        EXPECT_EQ(w.scenes().activeScene(), withLoading ? "" : "MainMenu");
        for (int i = 0; i < 120 && withLoading; ++i)
            w.frame();
        EXPECT_EQ(w.scenes().activeScene(), "MainMenu");
    }
}

} // namespace
} // namespace bf
