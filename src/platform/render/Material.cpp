/*
 * Holds a material's values, fills them from JSON, and turns a MaterialAsset handle into the
 * material it stands for. Parsing goes from Material::parse through small readers that take a
 * missing key as no change and report a bad value through the error text. A handle gives its bound
 * material first and otherwise asks the current world's MaterialLibrary by name. The main texture
 * is the first slot, which the constructor sets up.
 */
#include "platform/render/Material.h"

#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/render/MaterialLibrary.h"

namespace bf {

BF_TYPE_NAME(MaterialAsset, "MaterialAsset")

namespace {
// Copies a JSON array of numbers into out. With n = 4, three numbers are enough and out[3] keeps
// the caller's value; any other n needs exactly n numbers. A non-number stops the copy part way,
// so callers pass a local array.
bool readFloats(const Json& j, int n, float* out) {
    if (!j.is_array() || static_cast<int>(j.size()) < (n == 4 ? 3 : n) ||
        static_cast<int>(j.size()) > n)
        return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool readColor(const Json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Alpha starts at 1, so [1, 0, 0] becomes (1, 0, 0, 1).
    float f[4] = {0, 0, 0, 1};
    if (!readFloats(*it, 4, f)) {
        error = std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a]";
        return false;
    }
    out = Color{f[0], f[1], f[2], f[3]};
    return true;
}

bool readVec2(const Json& j, const char* key, Vec2& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    float f[2] = {0, 0};
    if (!readFloats(*it, 2, f)) {
        error = std::string("\"") + key + "\" must be [x, y]";
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool readSlot(const Json& j, TextureSlot& slot, const char* textureKey, const char* offsetKey,
              const char* scaleKey, std::string& error) {
    if (auto it = j.find(textureKey); it != j.end()) {
        if (!it->is_string()) {
            error = std::string("\"") + textureKey + "\" must be a picture name";
            return false;
        }
        slot.texture = it->get<std::string>();
    }
    return readVec2(j, offsetKey, slot.offset, error) && readVec2(j, scaleKey, slot.scale, error);
}
} // namespace

Material::Material() : Material("") {}

Material::Material(std::string name) : name_(std::move(name)) {
    // mainTexture() takes slots_.front() without a check, so this slot has to exist from the start
    // and stay first.
    slots_.push_back(TextureSlot{std::string(kMainTexture), {}, {0, 0}, {1, 1}});
}

std::shared_ptr<Material> Material::makeOwnCopy() const {
    auto copy = std::make_shared<Material>(*this);
    copy->ownCopy_ = true;
    return copy;
}

// Adding a slot can move the whole vector, so a reference returned earlier, also by mainTexture(),
// may dangle after a call with a new name.
TextureSlot& Material::texture(std::string_view slot) {
    for (TextureSlot& s : slots_) {
        if (s.slot == slot) return s;
    }
    slots_.push_back(TextureSlot{std::string(slot), {}, {0, 0}, {1, 1}});
    return slots_.back();
}

const TextureSlot* Material::findTexture(std::string_view slot) const {
    for (const TextureSlot& s : slots_) {
        if (s.slot == slot) return &s;
    }
    return nullptr;
}

Vec2 Material::textureOffset(std::string_view slot) const {
    const TextureSlot* s = findTexture(slot);
    return s ? s->offset : Vec2(0, 0);
}

Vec2 Material::textureScale(std::string_view slot) const {
    const TextureSlot* s = findTexture(slot);
    return s ? s->scale : Vec2(1, 1);
}

// Changes out in place as it reads: absent keys keep their values, and a failure leaves whatever
// was read before it.
bool Material::parse(const Json& j, Material& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected a JSON object";
        return false;
    }
    if (auto it = j.find("format"); it != j.end() && (!it->is_number_integer() || *it != 1)) {
        error = "\"format\" must be 1";
        return false;
    }
    // Unknown keys are refused, so a misspelt one gives an error instead of being silently
    // dropped.
    static const char* const kKnown[] = {"format",        "color",        "emission", "mainTexture",
                                         "textureOffset", "textureScale", "textures"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown)
            known = known || it.key() == k;
        if (!known) {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    if (!readColor(j, "color", out.color, error) || !readColor(j, "emission", out.emission, error))
        return false;
    if (!readSlot(j, out.mainTexture(), "mainTexture", "textureOffset", "textureScale", error))
        return false;
    if (auto it = j.find("textures"); it != j.end()) {
        if (!it->is_object()) {
            error = "\"textures\" must be { SLOT: { \"texture\", \"offset\", \"scale\" } }";
            return false;
        }
        // An entry named "_MainTex" lands in the main slot and, being read later, overrides the
        // top-level texture keys.
        for (auto s = it->begin(); s != it->end(); ++s) {
            if (!s->is_object() ||
                !readSlot(*s, out.texture(s.key()), "texture", "offset", "scale", error)) {
                if (error.empty()) error = "expected an object";
                error = "textures." + s.key() + ": " + error;
                return false;
            }
        }
    }
    return true;
}

MaterialAsset MaterialAsset::named(std::string name) {
    MaterialAsset a;
    a.name = std::move(name);
    return a;
}

MaterialAsset MaterialAsset::of(std::shared_ptr<Material> material) {
    MaterialAsset a;
    if (material) a.name = material->name();
    a.bound = std::move(material);
    return a;
}

// Without a current world there is no library to ask, so any name passes.
bool MaterialAsset::check(const std::string& name, std::string& error) {
    World* w = World::currentOrNull();
    if (!w) return true;
    return w->service<MaterialLibrary>().find(name, &error) != nullptr;
}

std::shared_ptr<Material> MaterialAsset::share() const {
    if (bound) return bound;
    if (name.empty()) return nullptr;
    World* w = World::currentOrNull();
    return w ? w->service<MaterialLibrary>().find(name) : nullptr;
}

// The raw pointer owns nothing: it is good only while something else, such as the handle or the
// library, still holds the material.
Material* MaterialAsset::get() const {
    return share().get();
}

} // namespace bf
