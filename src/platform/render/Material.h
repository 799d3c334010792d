#pragma once
// A material: colour, textures with offset and scale, emission. Material assets live in
// content/materials/NAME.material.json and are shared by every renderer that names them;
// a renderer can also hold its own copy (Renderer::material()).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// One texture of a material: the picture's name and its placement.
struct TextureSlot {
    std::string slot;    // "_MainTex" for the main texture
    std::string texture; // picture name for a back end; may be empty
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

class Material {
  public:
    /// Slot name of the main texture.
    static constexpr std::string_view kMainTexture = "_MainTex";

    Material();
    explicit Material(std::string name);

    /// The asset's name (a copy keeps the name of what it was copied from).
    const std::string& name() const { return name_; }
    /// Whether this is a renderer's own copy rather than a shared asset.
    bool isOwnCopy() const { return ownCopy_; }
    /// A renderer's own copy of this material: same values, independent from now on.
    std::shared_ptr<Material> makeOwnCopy() const;

    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};

    /// The main texture's slot.
    TextureSlot& mainTexture() { return slots_.front(); }
    const TextureSlot& mainTexture() const { return slots_.front(); }
    Vec2 mainTextureOffset() const { return mainTexture().offset; }
    void setMainTextureOffset(const Vec2& offset) { mainTexture().offset = offset; }
    Vec2 mainTextureScale() const { return mainTexture().scale; }
    void setMainTextureScale(const Vec2& scale) { mainTexture().scale = scale; }

    /// A texture slot by name, added on first use.
    TextureSlot& texture(std::string_view slot);
    /// A texture slot by name, or null when the material has none of that name.
    const TextureSlot* findTexture(std::string_view slot) const;
    /// Sets the offset of a named slot (kMainTexture is the main texture).
    void setTextureOffset(std::string_view slot, const Vec2& offset) {
        texture(slot).offset = offset;
    }
    /// Offset of a named slot; (0, 0) when the material has no such slot.
    Vec2 textureOffset(std::string_view slot) const;
    void setTextureScale(std::string_view slot, const Vec2& scale) { texture(slot).scale = scale; }
    Vec2 textureScale(std::string_view slot) const;
    /// Every slot, the main texture first.
    const std::vector<TextureSlot>& textures() const { return slots_; }

    /// Reads a material description (see content/materials); false with a message on bad input.
    static bool parse(const Json& j, Material& out, std::string& error);

  private:
    std::string name_;
    bool ownCopy_ = false;
    std::vector<TextureSlot> slots_;
};

/// A material named in a scene file, or bound in code to a particular material.
struct MaterialAsset : AssetName {
    /// Set in code to name a material directly (for instance a renderer's own copy).
    std::shared_ptr<Material> bound;

    /// A handle by asset name.
    static MaterialAsset named(std::string name);
    /// A handle bound to this material.
    static MaterialAsset of(std::shared_ptr<Material> material);
    /// Validates a name at load: the asset exists and reads cleanly.
    static bool check(const std::string& name, std::string& error);
    /// The material: the bound one, else the shared asset of the current world; null when
    /// empty or unknown.
    Material* get() const;
    /// Same as get(), shared ownership.
    std::shared_ptr<Material> share() const;
    bool empty() const { return name.empty() && !bound; }
};

} // namespace bf
