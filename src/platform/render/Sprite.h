#pragma once
// Sprites are described by small JSON files: content/sprites/NAME.sprite.json, or an entry
// of the index content/sprites/sprites.json. Pictures themselves are the back end's business;
// the model only needs their pixel sizes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/core/Service.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// What the engine knows about one sprite.
struct SpriteInfo {
    std::string name;
    int width = 0;             // pixels
    int height = 0;            // pixels
    float pixelsPerUnit = 100; // pixels per world unit
    Vec2 pivot{0.5f, 0.5f};    // normalised, from the bottom-left
    std::string texture;       // picture file for a back end; may be empty

    /// Native size in pixels.
    Vec2 pixelSize() const { return {float(width), float(height)}; }
    /// Size in world units (pixels / pixels per unit).
    Vec2 worldSize() const { return pixelSize() / pixelsPerUnit; }
};

/// A sprite named in a scene file; the name must be a known sprite.
struct SpriteAsset : AssetName {
    /// Validates a name at load: known sprite, well-formed description.
    static bool check(const std::string& name, std::string& error);
    /// The sprite's description, or null when empty or unknown.
    const SpriteInfo* info() const;
};

/// Sprite descriptions of one world, read once from the content folder.
class SpriteLibrary : public Service {
  public:
    /// The description of a sprite, or null (with the reason in error) when unknown or bad.
    const SpriteInfo* find(std::string_view name, std::string* error = nullptr);
    /// Adds or replaces a description in code (tests, generated content).
    void define(SpriteInfo info);
    /// Forgets what was read from files, so the next look-up reads them again. Pointers
    /// returned earlier for file sprites become invalid.
    void reloadFiles();
    /// How many sprite files this process has read and parsed (each once until it changes).
    static std::uint64_t fileReads();

  private:
    void loadIndex();
    std::string dir_;
    bool indexLoaded_ = false;
    std::string indexError_;
    std::map<std::string, SpriteInfo, std::less<>> defined_; // made in code
    std::map<std::string, SpriteInfo, std::less<>> loaded_;  // read from their own files
    std::map<std::string, SpriteInfo, std::less<>> indexed_; // read from the index
    std::map<std::string, std::string, std::less<>> failures_;
    std::map<std::string, std::string, std::less<>> indexFailures_;
};

/// The sprite's description in the current world, or null when unknown.
const SpriteInfo* findSprite(std::string_view name);
/// Native pixel size of a sprite; false (size untouched) when unknown. Used by UI images.
bool spriteNativeSize(std::string_view name, Vec2& size);

/// Reads one sprite description from JSON; false with a message when a value is bad.
bool parseSpriteInfo(const Json& j, SpriteInfo& out, std::string& error);

} // namespace bf
