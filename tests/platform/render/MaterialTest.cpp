/*
 * Checks how renderers get their materials: JSON descriptions in the test's content folder are
 * looked up by name, and renderers naming the same asset draw with one shared object. Asking a
 * renderer for material() gives it a copy of its own, which sharedMaterial() then returns too, so
 * tests that need the asset fetch it first or through another renderer. The remaining tests cover
 * handles bound to a material made in code, additional materials on one renderer, and the errors
 * reported for bad files and names.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace bf::test {
namespace {

const Color kRed{1, 0, 0, 1};

// The base constructor has already pointed the world at the content folder when this one writes
// its files there. Other.material.json leaves out "format", which the loader accepts; a format
// that is given must be 1.
class MaterialTest : public RenderTest {
  protected:
    MaterialTest() {
        content.write("materials/Belt.material.json", R"({ "format": 1,
            "color": [0.5, 0.5, 0.5], "mainTexture": "belt.png",
            "textureOffset": [0, 0.25], "textureScale": [2, 1], "emission": [0, 0, 0.1, 1] })");
        content.write("materials/Other.material.json", R"({ "color": [0, 1, 0, 1] })");
    }
    // Each call makes a new object, so two calls with one name give two renderers sharing an
    // asset. The returned reference is to a component held by the world and ends with its object.
    MeshRenderer& renderer(const char* material) {
        auto& r = world.createObject("belt").addComponent<MeshRenderer>();
        r.mesh.name = "box";
        r.materialAsset = MaterialAsset::named(material);
        return r;
    }
};

TEST_F(MaterialTest, AssetFileGivesColourTextureOffsetScaleAndEmission) {
    Material* m = renderer("Belt").sharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "Belt");
    // Belt's colour has three numbers in the file; alpha becomes 1.
    EXPECT_EQ(m->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(m->mainTexture().texture, "belt.png");
    EXPECT_EQ(m->mainTextureOffset(), Vec2(0, 0.25f));
    // The main texture is an ordinary named slot, so the general getter must agree with the
    // shortcut above.
    EXPECT_EQ(m->textureOffset(Material::kMainTexture), Vec2(0, 0.25f));
    EXPECT_EQ(m->mainTextureScale(), Vec2(2, 1));
    EXPECT_EQ(m->emission, (Color{0, 0, 0.1f, 1}));
    EXPECT_FALSE(m->isOwnCopy());
}

TEST_F(MaterialTest, OwnCopyChangesOneRendererAndLeavesTheSharedAsset) {
    MeshRenderer& a = renderer("Belt");
    MeshRenderer& b = renderer("Belt");
    // Fetched through b, which never asks for a copy here, so this pointer stays the shared asset
    // for the checks below.
    Material* asset = b.sharedMaterial();
    ASSERT_EQ(a.sharedMaterial(), asset) << "both name the same asset";

    Material* own = a.material();
    ASSERT_NE(own, asset);
    EXPECT_TRUE(own->isOwnCopy());
    EXPECT_EQ(own->color, asset->color) << "the copy starts from the asset's values";
    own->color = kRed;
    // "_MainTex" is the slot mainTextureOffset() reads, as the last check shows by getting (0, 3)
    // back.
    own->setTextureOffset("_MainTex", {0, 3});

    EXPECT_EQ(a.material(), own) << "one copy per renderer, made on first use";
    EXPECT_EQ(a.sharedMaterial(), own) << "the renderer now draws with its copy";
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_FALSE(b.hasOwnMaterial());
    // The asset still has the file's grey and offset, although the copy is now red and moved.
    EXPECT_EQ(asset->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(asset->mainTextureOffset(), Vec2(0, 0.25f));

    // Changing the shared asset reaches every renderer that still shares it, not the copy.
    MeshRenderer& c = renderer("Belt");
    b.sharedMaterial()->setTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(c.sharedMaterial()->mainTextureOffset(), Vec2(0.5f, 0));
    // A lookup by name returns the same object, so the edit made through b is seen by later users
    // of the name as well.
    EXPECT_EQ(MaterialAsset::named("Belt").get(), asset);
    EXPECT_EQ(a.material()->mainTextureOffset(), Vec2(0, 3));
}

TEST_F(MaterialTest, TwoRenderersGetSeparateCopies) {
    MeshRenderer& a = renderer("Belt");
    MeshRenderer& b = renderer("Belt");
    a.material()->setMainTextureOffset({0, 0.01f});
    b.material()->setMainTextureOffset({0, 0.02f});
    EXPECT_NE(a.material(), b.material());
    EXPECT_EQ(a.material()->mainTextureOffset(), Vec2(0, 0.01f));
    EXPECT_EQ(b.material()->mainTextureOffset(), Vec2(0, 0.02f));
}

TEST_F(MaterialTest, KeptOwnCopyOutlivesItsRenderer) {
    MeshRenderer& a = renderer("Belt");
    // Makes the own copy if there is none yet, and returns it with shared ownership.
    std::shared_ptr<Material> kept = a.shareMaterial();
    ASSERT_EQ(kept.get(), a.material());
    // The reference a is dangling from here on; only kept may be used.
    world.destroyNow(a.object());
    kept->setMainTextureOffset({0, 1}); // still a live object, no longer drawn
    EXPECT_TRUE(kept->isOwnCopy());
}

TEST_F(MaterialTest, ChangingTheMaterialNameDropsTheOwnCopy) {
    MeshRenderer& a = renderer("Belt");
    a.material()->color = kRed;
    a.materialAsset.name = "Other"; // as a scene script's set-field would
    // Just the name field was written and no setter was called, yet the old red copy no longer
    // counts. The colour read next is Other's green.
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.sharedMaterial()->color, (Color{0, 1, 0, 1}));
    a.setSharedMaterial(MaterialAsset::named("Belt"));
    EXPECT_EQ(a.sharedMaterial(), MaterialAsset::named("Belt").get());
}

TEST_F(MaterialTest, BoundHandleSharesOneMaterialObject) {
    // Built in code with no file behind it; the handles made by of() carry the object itself.
    auto shared = std::make_shared<Material>("Generated");
    MeshRenderer& a = renderer("");
    MeshRenderer& b = renderer("");
    a.setSharedMaterial(MaterialAsset::of(shared));
    b.setSharedMaterial(MaterialAsset::of(shared));
    // Changed after binding, so a handle that had copied the values would still show the old
    // colour.
    shared->color = kRed;
    EXPECT_EQ(a.sharedMaterial()->color, kRed);
    EXPECT_EQ(b.sharedMaterial(), shared.get());
}

TEST_F(MaterialTest, NamedTextureSlotsAndExtraMaterials) {
    content.write("materials/Bumpy.material.json", R"({ "textures": {
        "_DetailTex": { "texture": "grain.png", "offset": [1, 2], "scale": [3, 4] } } })");
    MeshRenderer& r = renderer("Belt");
    r.extraMaterialAssets = {MaterialAsset::named("Bumpy")};
    // Index 0 is the renderer's main material and the extras follow from 1, so one extra makes 2.
    ASSERT_EQ(r.materialCount(), 2);
    Material* bumpy = r.sharedMaterial(1);
    ASSERT_NE(bumpy, nullptr);
    EXPECT_EQ(bumpy->textureOffset("_DetailTex"), Vec2(1, 2));
    EXPECT_EQ(bumpy->textureScale("_DetailTex"), Vec2(3, 4));
    // A slot the material doesn't have reads as a zero offset and is no error.
    EXPECT_EQ(bumpy->textureOffset("_Missing"), Vec2(0, 0));
    // Asking for the whole list gives the renderer its own copy of each entry, extras included,
    // with the named texture slots carried over.
    std::vector<Material*> own = r.materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_TRUE(own[0]->isOwnCopy() && own[1]->isOwnCopy());
    EXPECT_EQ(own[1]->findTexture("_DetailTex")->texture, "grain.png");
    // With two materials the valid indexes are 0 and 1; past the end the answer is null, not the
    // default material.
    EXPECT_EQ(r.sharedMaterial(2), nullptr);
}

TEST_F(MaterialTest, EmptyMaterialIsTheBuiltInWhite) {
    auto& sprite = world.createObject("s").addComponent<SpriteRenderer>();
    // No material was set on this sprite, yet the result is a usable object and not null.
    Material* m = sprite.sharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), "Default");
    EXPECT_EQ(m->color, (Color{1, 1, 1, 1}));
    sprite.material()->color = kRed; // a sprite's pulse colours its own copy only
    // The default is shared through the library, so red leaking into it would tint other renderers
    // that have no material.
    EXPECT_EQ(world.service<MaterialLibrary>().defaultMaterial()->color, (Color{1, 1, 1, 1}));
}

TEST_F(MaterialTest, SceneFileNamesMaterialsAndRefusesUnknownOnes) {
    std::string good = content.write("good.scene.json", R"({ "format": 1, "name": "G", "objects": [
        { "name": "Belt", "components": [ { "type": "MeshRenderer",
            "fields": { "mesh": "box", "material": "Belt", "extraMaterials": ["Other"] } } ] } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(good)) << world.scenes().lastError();
    auto* r = world.findObject("Belt")->getComponent<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial()->name(), "Belt");
    EXPECT_EQ(r->sharedMaterial(1)->name(), "Other");

    std::string bad = content.write("bad.scene.json", R"({ "format": 1, "name": "B", "objects": [
        { "name": "X", "components": [ { "type": "MeshRenderer",
            "fields": { "mesh": "box", "material": "Missing" } } ] } ] })");
    CaptureSink sink;
    // The log is given the address of a local, so the sink must be removed before the test
    // returns. The checks in between are EXPECTs, which carry on after a failure and so still
    // reach removeSink().
    world.log().addSink(&sink);
    EXPECT_FALSE(world.scenes().loadFileNow(bad));
    const std::string& err = world.scenes().lastError();
    // The error gives the path to the field at fault, counted from 0: first object, first
    // component.
    EXPECT_NE(err.find("objects[0].components[0].fields.material"), std::string::npos) << err;
    EXPECT_NE(err.find("no material \"Missing\""), std::string::npos) << err;
    EXPECT_NE(world.findObject("Belt"), nullptr) << "the scene in play is untouched";
    world.log().removeSink(&sink);
}

// One refused file: the text written to disk and a part of the error it must produce.
struct BadFile {
    const char* body;
    const char* message;
};

TEST_F(MaterialTest, MalformedAssetFilesAreRefusedWithTheReason) {
    // 1e400 is beyond the range of a double (about 1.8e308) and is refused while parsing, before
    // the colour is looked at. The deeply nested case never closes its brackets, yet the reason
    // expected is the depth.
    const BadFile cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({ "color": [1e400, 1, 1] })", "not valid JSON"},
        {R"({ "color": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ })",
         "nesting deeper than 256 levels"},
        {R"({ "color": "red" })", "\"color\" must be"},
        {R"({ "textureOffset": [1] })", "\"textureOffset\" must be [x, y]"},
        {R"({ "colour": [1, 1, 1] })", "unknown key \"colour\""},
        {R"({ "format": 2 })", "\"format\" must be 1"},
        {R"({ "textures": { "_A": { "offset": "x" } } })", "textures._A: \"offset\" must be"},
        {R"([1, 2])", "expected a JSON object"},
    };
    // Numbers the files Bad0 to Bad8, so each case is looked up under a name not asked for before.
    int i = 0;
    for (const BadFile& c : cases) {
        std::string name = "Bad" + std::to_string(i++);
        content.write("materials/" + name + ".material.json", c.body);
        // Fresh for each case, so a message left from the previous one can't satisfy the checks.
        std::string error;
        EXPECT_EQ(world.service<MaterialLibrary>().find(name, &error), nullptr) << c.body;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(name + ".material.json"), std::string::npos) << error;
    }
}

TEST_F(MaterialTest, NamesThatWouldLeaveTheMaterialsFolderAreRefused) {
    // This file does exist, one level above materials/, where "../secret" would lead. The lookup
    // must therefore fail on the name, not on a missing file.
    content.write("secret.material.json", R"({ "color": [1, 1, 1] })");
    // "a/b" would stay inside the folder but is refused too: separators are not accepted in a name
    // at all. The last name is x\y once the escape is read.
    for (const char* name : {"../secret", "/etc/passwd", "a/b", ".hidden", "x\\y"}) {
        std::string error;
        EXPECT_EQ(world.service<MaterialLibrary>().find(name, &error), nullptr) << name;
        EXPECT_NE(error.find("bad material name"), std::string::npos) << error;
    }
}

TEST_F(MaterialTest, UnknownMaterialSetInCodeDrawsWithTheDefaultAndSaysSo) {
    CaptureSink sink;
    world.log().addSink(&sink);
    MeshRenderer& r = renderer("Nowhere");
    EXPECT_EQ(r.sharedMaterial()->name(), "Default");
    // Asked a second time on purpose: the fallback is the same, and the log must still hold one
    // message.
    EXPECT_EQ(r.sharedMaterial()->name(), "Default");
    EXPECT_EQ(sink.texts(LogChannel::Engine).size(), 1u) << "reported once";
    world.log().removeSink(&sink);
}

} // namespace
} // namespace bf::test
