/*
 * Tests SoundsManager over its whole life: start-up from stored levels, slider changes, scene
 * loads, sound cues and the settings panel. GameRun stands for one run of the game with its own
 * world, while a MemoryPreferences outside it plays the device's store. Several runs can therefore
 * share one store, which is how saved levels are checked. Stored levels reach the sliders and the
 * mixer on the first frame, so tests run one before they look.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frontend/SoundsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"

namespace bf {
namespace {

// A store that outlives the worlds using it, as the device's store outlives a run.
class SharedPrefs final : public Preferences {
  public:
    // Holds only a reference, so the store must outlive the world that owns this adapter.
    explicit SharedPrefs(Preferences& to) : to_(to) {}
    int getInt(std::string_view k, int f) const override { return to_.getInt(k, f); }
    void setInt(std::string_view k, int v) override { to_.setInt(k, v); }
    float getFloat(std::string_view k, float f) const override { return to_.getFloat(k, f); }
    void setFloat(std::string_view k, float v) override { to_.setFloat(k, v); }
    bool hasKey(std::string_view k) const override { return to_.hasKey(k); }
    PrefKind kindOf(std::string_view k) const override { return to_.kindOf(k); }
    void deleteKey(std::string_view k) override { to_.deleteKey(k); }

  private:
    Preferences& to_;
};

// Each name serves both as the name of a child object and as the name of a SoundsManager field.
// The order also fixes the order of names in the text that playing() returns.
const char* const kSources[] = {
    "MainMenuSounds", "MainMenuMusic", "GamePlayMusic",    "LevelSelectionMusic", "StoreMusic",
    "ButtonSound",    "Pause_DS",      "LevelComplete_DS", "LevelFail_DS",        "PickupSound"};

// One run of the game: a fresh world whose sounds object is built the way the scenes build it.
class GameRun {
  public:
    explicit GameRun(Preferences& store, float sliderMin = -80, float sliderMax = 0) {
        // The world takes ownership of what it is given, so it gets a forwarding adapter and the
        // caller's store survives the run. This comes before build(), so the manager never sees
        // other preferences.
        world.setPrefs(std::make_unique<SharedPrefs>(store));
        sounds = &build(sliderMin, sliderMax);
    }
    SoundsManager& build(float lo, float hi) {
        SceneObject& o = world.createObject("SoundsManager");
        // Activation is left to the end of build(), when the sliders, the mixer name and all
        // sources are in place.
        o.setActive(false);
        auto& s = o.addComponent<SoundsManager>();
        s.Audio_Mixer.name = "GameMixer";
        s.Settings = &world.createObject("Settings", &o);
        s.Settings->setActive(false);
        s.SoundsSlider = &slider(o, "Sounds", lo, hi, "SetSoundsLevel", s);
        s.MusicSlider = &slider(o, "Music", lo, hi, "SetMusicLevel", s);
        for (const char* name : kSources) {
            auto& src = world.createObject(name, &o).addComponent<AudioSource>();
            src.clip.name = "ButtonClick";
            src.loop = true;
            // Finds the member whose registered name equals the source's name, which saves ten
            // assignments by hand. Every entry of kSources must match a registered field of type
            // Ref<AudioSource>; without a match the pointer stays null and is dereferenced below.
            Ref<AudioSource>* field = nullptr;
            for (const FieldInfo& f : typeOf<SoundsManager>().fields)
                if (f.name == name) field = static_cast<Ref<AudioSource>*>(f.address(&s));
            *field = &src;
        }
        o.setActive(true);
        return s;
    }
    Slider& slider(SceneObject& parent, const char* name, float lo, float hi, const char* op,
                   SoundsManager& target) {
        auto& sl = world.createObject(name, &parent).addComponent<Slider>();
        sl.min = lo;
        sl.max = hi;
        // The callback is bound by method name, so setValue() on the slider reaches the manager as
        // it would from a scene file.
        sl.onValueChanged.add(target, op);
        return sl;
    }
    float mixer(const char* parameter) {
        // 99 lies outside every slider range used here, so a read that leaves it untouched cannot
        // pass for a real level.
        float v = 99;
        EXPECT_TRUE(sounds->Audio_Mixer.getFloat(parameter, v));
        return v;
    }
    // Lists the sources that sound or are paused, the latter marked "(paused)". A paused source
    // does not count as playing, so it appears once, as in "GamePlayMusic(paused) Pause_DS".
    std::string playing() {
        std::string s;
        for (const char* name : kSources) {
            auto* src = world.findByPath(std::string("/SoundsManager/") + name)
                            ->getComponent<AudioSource>();
            if (src->isPlaying()) s += std::string(s.empty() ? "" : " ") + name;
            if (src->isPaused()) s += std::string(s.empty() ? "" : " ") + name + "(paused)";
        }
        return s;
    }

    // Owns the objects that sounds points into, so the pointer is good only as long as this run.
    World world;
    SoundsManager* sounds = nullptr;
};

TEST(SoundsManagerTest, FreshStoreGivesTheSlidersAndTheMixerZeroOrTheSliderMinimum) {
    struct Case {
        float lo, hi, expected;
    };
    // With nothing stored the level is 0, brought into the slider's range. The range -80 to 20
    // shows that 0 is not just the maximum, and 5 to 10 excludes 0, so the minimum 5 is used.
    for (Case c : {Case{-80, 0, 0}, Case{-80, 20, 0}, Case{5, 10, 5}}) {
        MemoryPreferences store;
        GameRun run(store, c.lo, c.hi);
        run.world.frame();
        EXPECT_EQ(run.sounds->SoundsSlider->value, c.expected) << c.lo;
        EXPECT_EQ(run.sounds->MusicSlider->value, c.expected) << c.lo;
        EXPECT_EQ(run.mixer("BG_Sound"), c.expected) << c.lo;
        EXPECT_EQ(run.mixer("Music"), c.expected) << c.lo;
    }
}

// The inner block ends the first run and destroys its world; only the store carries the level
// over. Moving one slider writes only its own key, and start-up writes none, so G_Sound stays
// absent.
TEST(SoundsManagerTest, AMusicLevelComesBackOnTheNextStart) {
    MemoryPreferences store;
    {
        GameRun run(store);
        run.world.frame();
        run.sounds->MusicSlider->setValue(-20);
        EXPECT_EQ(run.mixer("Music"), -20);
        EXPECT_EQ(store.getFloat("G_Music"), -20.0f);
        EXPECT_FALSE(store.hasKey("G_Sound"));
    }
    GameRun next(store);
    EXPECT_EQ(next.mixer("Music"), 0); // the mixer's default until the first frame
    next.world.frame();
    EXPECT_EQ(next.sounds->MusicSlider->value, -20);
    EXPECT_EQ(next.mixer("Music"), -20);
    EXPECT_EQ(next.mixer("BG_Sound"), 0);
}

// One level lies below the range and one above it: -200 becomes -80 and 15 becomes 0, both on the
// slider and in the mixer.
TEST(SoundsManagerTest, AStoredLevelOutsideTheSliderIsClamped) {
    MemoryPreferences store;
    store.setFloat("G_Sound", -200);
    store.setFloat("G_Music", 15);
    GameRun run(store);
    run.world.frame();
    EXPECT_EQ(run.sounds->SoundsSlider->value, -80);
    EXPECT_EQ(run.mixer("BG_Sound"), -80);
    EXPECT_EQ(run.sounds->MusicSlider->value, 0);
    EXPECT_EQ(run.mixer("Music"), 0);
}

TEST(SoundsManagerTest, ASecondOneRemovesItselfAndTheFirstLogsEveryLoad) {
    const std::string dir = testing::TempDir() + "sounds_content";
    std::filesystem::create_directories(dir + "/audio");
    // The content directory is switched before the first frame, so the mixer file must be
    // available in the new place as well.
    std::filesystem::copy_file(BF_SOURCE_DIR "/content/audio/GameMixer.mixer.json",
                               dir + "/audio/GameMixer.mixer.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The scene brings its own SoundsManager, so each load creates a duplicate that has to remove
    // itself.
    std::ofstream(dir + "/Next.scene.json") << R"({ "format": 1, "name": "Next", "objects": [
        { "name": "SoundsManager", "components": [ { "type": "SoundsManager" } ] } ] })";
    MemoryPreferences store;
    GameRun run(store);
    run.world.scenes().setContentDir(dir);
    CaptureSink sink;
    run.world.log().addSink(&sink);
    run.world.frame();
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(run.world.scenes().loadNow("Next"));
        run.world.frame();
    }
    EXPECT_EQ(SoundsManager::instance.get(), run.sounds);
    int managers = 0;
    // Counting the components in the whole world shows that neither load left a duplicate behind,
    // which the instance pointer alone would not reveal.
    for (SceneObject* o : run.world.allObjects())
        managers += o->getComponent<SoundsManager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(sink.texts(LogChannel::Game),
              (std::vector<std::string>{"Start Function   Next", "Start Function   Next"}));
    // The settings panel is a child of the first manager and must survive the loads together with
    // it.
    EXPECT_TRUE(run.sounds->Settings.alive());
    // The log holds the sink's address, and the sink is destroyed before the run because it was
    // declared later, so it is taken out first.
    run.world.log().removeSink(&sink);
}

TEST(SoundsManagerTest, CueTable) {
    struct Case {
        int cue;
        const char* playing;
    };
    // Cues 0 to 3 replace the music, and 0 starts two sources at once. Cues 4 to 7 pause the
    // gameplay music under another sound, whereas 8 plays over it. With the music running, 9
    // changes nothing, and neither do the values 12 and -1, which the manager must tolerate.
    const Case cases[] = {
        {0, "MainMenuSounds MainMenuMusic"},
        {1, "GamePlayMusic"},
        {2, "LevelSelectionMusic"},
        {3, "StoreMusic"},
        {4, "GamePlayMusic(paused) Pause_DS"},
        {5, "GamePlayMusic(paused) LevelComplete_DS"},
        {6, "GamePlayMusic(paused) LevelFail_DS"},
        {7, "GamePlayMusic(paused) PickupSound"},
        {8, "GamePlayMusic ButtonSound"},
        {9, "GamePlayMusic"},
        {12, "GamePlayMusic"},
        {-1, "GamePlayMusic"},
    };
    for (const Case& c : cases) {
        MemoryPreferences store;
        GameRun run(store);
        run.world.frame();
        // Every music source playing first: the music cues must leave exactly one.
        for (const char* name :
             {"MainMenuSounds", "MainMenuMusic", "LevelSelectionMusic", "StoreMusic"})
            run.world.findByPath(std::string("/SoundsManager/") + name)
                ->getComponent<AudioSource>()
                ->play();
        // Gives every case the same starting point: this cue silences the four sources started
        // above and leaves only the gameplay music.
        run.sounds->Play_Sound(SoundsLocation::GamePlayMusic);
        run.sounds->Play_Sound(static_cast<SoundsLocation>(c.cue));
        EXPECT_EQ(run.playing(), c.playing) << c.cue;
    }
}

// The missing "(paused)" mark shows that the music really sounds again, and the missing Pause_DS
// that the jingle was stopped rather than left to run out.
TEST(SoundsManagerTest, ResumeStopsThePauseJingleAndPlaysTheMusicAgain) {
    MemoryPreferences store;
    GameRun run(store);
    run.world.frame();
    run.sounds->Play_Sound(SoundsLocation::GamePlayMusic);
    run.sounds->Play_Sound(SoundsLocation::Pause);
    run.sounds->Play_Sound(SoundsLocation::Resume);
    EXPECT_EQ(run.playing(), "GamePlayMusic");
}

TEST(SoundsManagerTest, SettingsPanelShowsAndHides) {
    MemoryPreferences store;
    GameRun run(store);
    run.world.frame();
    run.sounds->SettingsPanel();
    EXPECT_TRUE(run.sounds->Settings->activeSelf());
    run.sounds->SettingsPanelOk();
    EXPECT_FALSE(run.sounds->Settings->activeSelf());
}

} // namespace
} // namespace bf
