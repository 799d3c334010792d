/*
 * Checks that worlds reading the same content folder share one parse of each asset file, while
 * each world keeps its own material objects. The tests write small JSON files, set their
 * modification times, open worlds on the folder and look assets up through each world's services.
 * The read counters belong to the library classes and not to a world, so tests compare them with a
 * value taken beforehand. The dates matter as much as the contents: an old file may be served from
 * the cache, a fresh one may not.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Sprite.h"

namespace bf::test {
namespace {

// A world of its own reading the test's content folder, made current for its look-ups.
std::unique_ptr<World> worldOn(const ContentDir& content) {
    auto w = std::make_unique<World>();
    w->scenes().setContentDir(content.path());
    w->makeCurrent();
    return w;
}

// Dates a file's last change some seconds back: a file changed moments ago is read again
// on every look-up, since a second change within the file clock's tick would not show.
void changedSecondsAgo(const std::string& path, int seconds) {
    namespace fs = std::filesystem;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// Makes w current again before the look-up, because a later worldOn call may have made another
// world the current one.
std::shared_ptr<Material> material(World& w, const char* name, std::string* error = nullptr) {
    w.makeCurrent();
    return w.service<MaterialLibrary>().find(name, error);
}

TEST(AssetFileCacheTest, TwoWorldsShareOneParseOfEachAssetFile) {
    ContentDir content;
    content.write("materials/Belt.material.json", R"({ "color": [0.5, 0.5, 0.5] })");
    content.write("sprites/Icon.sprite.json", R"({ "width": 32, "height": 16 })");
    content.write("sprites/sprites.json",
                  R"({ "sprites": { "Dot": { "width": 4, "height": 4 } } })");
    std::filesystem::create_directories(content.path() + "/animation");
    content.write("animation/Blink.anim.json", R"({ "format": 1, "entry": "Idle",
        "states": [ { "name": "Idle", "length": 1, "loop": true } ] })");
    // All four files are dated a minute back. If they looked fresh, the second world would read
    // them again and the counts below would fail.
    for (const char* file : {"materials/Belt.material.json", "sprites/Icon.sprite.json",
                             "sprites/sprites.json", "animation/Blink.anim.json"})
        changedSecondsAgo(content.path() + "/" + file, 60);

    struct Kind {
        const char* what;
        std::function<std::uint64_t()> reads;
        std::function<bool(World&)> find;
    };
    // Both sprite rows use the same counter but different files: "Icon" has a file of its own,
    // while "Dot" is an entry in sprites.json. Each look-up has to cost exactly one read.
    const Kind kinds[] = {
        {"material", &MaterialLibrary::fileReads,
         [](World& w) { return material(w, "Belt") != nullptr; }},
        {"sprite file", &SpriteLibrary::fileReads,
         [](World& w) { return w.service<SpriteLibrary>().find("Icon") != nullptr; }},
        {"sprite index", &SpriteLibrary::fileReads,
         [](World& w) { return w.service<SpriteLibrary>().find("Dot") != nullptr; }},
        {"animation", &AnimationSystem::fileReads,
         [](World& w) {
             std::string error;
             return w.service<AnimationSystem>().findAsset("Blink", error) != nullptr;
         }},
    };
    for (const Kind& k : kinds) {
        auto first = worldOn(content);
        // Taken anew for each kind, as earlier kinds and other tests have already moved the
        // counter.
        const std::uint64_t before = k.reads();
        EXPECT_TRUE(k.find(*first)) << k.what;
        EXPECT_EQ(k.reads(), before + 1) << k.what;
        // The first world is still alive here, so this covers two worlds side by side.
        auto second = worldOn(content);
        EXPECT_TRUE(k.find(*second)) << k.what;
        EXPECT_EQ(k.reads(), before + 1) << k.what << ": the second world read the file again";
    }
}

TEST(AssetFileCacheTest, AWorldChangingItsMaterialLeavesOtherWorldsAlone) {
    ContentDir content;
    content.write("materials/Belt.material.json", R"({ "color": [0.5, 0.5, 0.5] })");
    auto first = worldOn(content);
    auto second = worldOn(content);
    // Changes the object the first world holds. If both worlds shared it, the second would see red
    // 1 and green 0 instead of 0.5 for both.
    material(*first, "Belt")->color = Color{1, 0, 0, 1};
    auto other = material(*second, "Belt");
    EXPECT_FLOAT_EQ(other->color.r, 0.5f);
    EXPECT_FLOAT_EQ(other->color.g, 0.5f);
    EXPECT_FLOAT_EQ(material(*first, "Belt")->color.g, 0.0f); // its own world keeps the change
}

TEST(AssetFileCacheTest, AnEditedFileIsReadAnew) {
    ContentDir content;
    std::string path =
        content.write("materials/Belt.material.json", R"({ "color": [0.5, 0.5, 0.5] })");
    // The versions are dated 60 and then 30 seconds back: both old enough to be cached, yet
    // different from each other.
    changedSecondsAgo(path, 60);
    const std::uint64_t before = MaterialLibrary::fileReads();
    auto first = worldOn(content);
    EXPECT_FLOAT_EQ(material(*first, "Belt")->color.g, 0.5f);
    // Same size, so only the modification time tells the edit.
    content.write("materials/Belt.material.json", R"({ "color": [0.5, 0.2, 0.5] })");
    changedSecondsAgo(path, 30);
    auto second = worldOn(content);
    EXPECT_FLOAT_EQ(material(*second, "Belt")->color.g, 0.2f);
    // One read for each version of the file, so the edit cost a single new read.
    EXPECT_EQ(MaterialLibrary::fileReads(), before + 2);
    // Changed moments ago: read on every look-up until the file clock has moved on.
    content.write("materials/Belt.material.json", R"({ "color": [0.5, 0.7, 0.5] })");
    auto third = worldOn(content);
    // The 0.7 and 0.9 versions have the same size and may carry the same modification time. Only
    // reading the file again can tell them apart.
    EXPECT_FLOAT_EQ(material(*third, "Belt")->color.g, 0.7f);
    content.write("materials/Belt.material.json", R"({ "color": [0.5, 0.9, 0.5] })");
    auto fourth = worldOn(content);
    EXPECT_FLOAT_EQ(material(*fourth, "Belt")->color.g, 0.9f);
}

TEST(AssetFileCacheTest, ABadFileGivesItsErrorInEveryWorldUntilMended) {
    ContentDir content;
    std::string path = content.write("materials/Belt.material.json", R"({ "color": "red" })");
    changedSecondsAgo(path, 60);
    // The second round shows that a failed parse gives a new world the full message too, not just
    // a null material.
    for (int i = 0; i < 2; ++i) {
        auto w = worldOn(content);
        std::string error;
        EXPECT_EQ(material(*w, "Belt", &error), nullptr) << "world " << i;
        // The message has to name both the faulty field and the file it stands in.
        EXPECT_NE(error.find("\"color\" must be"), std::string::npos) << error;
        EXPECT_NE(error.find("Belt.material.json"), std::string::npos) << error;
    }
    content.write("materials/Belt.material.json", R"({ "color": [0, 1, 0, 1] })");
    // The new date differs from the bad version's 60 seconds, so the earlier failure no longer
    // applies.
    changedSecondsAgo(path, 30);
    auto mended = worldOn(content);
    auto m = material(*mended, "Belt");
    // Stops here on null, since the next line reads through the pointer.
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->color.g, 1.0f);
}

} // namespace
} // namespace bf::test
