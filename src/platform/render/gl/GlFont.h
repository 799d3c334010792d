#pragma once
// A TrueType font baked into glyph atlases with stb_truetype: printable ASCII, Latin-1 and
// a few punctuation marks, at a handful of pixel sizes; a text is set from the nearest
// larger size, scaled down.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gl/GlHeaders.h"

#include "platform/core/MathTypes.h"

namespace bf::gl {

/// One glyph placed on screen (pixels, y up) with its part of the atlas.
struct PlacedGlyph {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

class GlFont {
  public:
    GlFont();
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    /// Reads the font file; false with a message.
    bool load(const std::string& path, std::string& error);
    /// The width of a line of text at that size, in pixels.
    float lineWidth(std::string_view text, float pixels);
    /// Distance between baselines, and the ascent above the baseline, at that size.
    float lineHeight(float pixels) const;
    float ascent(float pixels) const;
    /// Places a line's glyphs from its left end on the baseline. Returns the atlas texture
    /// they come from; whiteUv is a point of that atlas that is fully covered.
    GLuint place(std::string_view text, float pixels, Vec2 origin, std::vector<PlacedGlyph>& out,
                 Vec2& whiteUv);
    /// The atlas texture that a text of that size uses (baked on first use).
    GLuint atlasFor(float pixels, Vec2& whiteUv);

  private:
    struct Tier;
    Tier& tierFor(float pixels);
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::vector<std::unique_ptr<Tier>> tiers_;
};

/// Decodes UTF-8 one code point at a time (bad bytes read as '?').
std::vector<int> decodeUtf8(std::string_view text);

} // namespace bf::gl
