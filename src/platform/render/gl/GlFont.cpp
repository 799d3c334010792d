/*
 * Turns text into textured quads by baking glyphs into one atlas texture per size step, when that
 * size is first asked for. load must succeed before anything is measured or placed, since the
 * bytes in data_ serve both the metrics and the later baking. tierFor finds or builds the atlas;
 * lineWidth and place then look glyphs up in the order of kRanges and scale the result to the
 * wanted size. Baking and destruction make GL calls, so a context must be current.
 */
#include "platform/render/gl/GlFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace bf::gl {

namespace {
constexpr int kTierSizes[] = {16, 24, 32, 48, 64, 96, 128};
constexpr int kReservedRows = 4; // a fully covered strip at the top of each atlas

struct Range {
    int first;
    int count;
};
// The order fixes a glyph's slot in Tier::chars. Printable ASCII must stay first, since the
// fallback glyph is taken from slot '?' - 32 = 31.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2},
                             {0x201C, 2}, {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}};
} // namespace

struct GlFont::Info {
    stbtt_fontinfo font;
    int ascent = 0, descent = 0, lineGap = 0;
};

struct GlFont::Tier {
    int pixels = 0;
    int width = 0, height = 0;
    GLuint texture = 0;
    std::vector<stbtt_packedchar> chars; // in the order of kRanges
};

std::vector<int> decodeUtf8(std::string_view s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: 0xC3 starts with 110, so 2. A stray
        // continuation byte gives 0 and, like a sequence cut off by the end, costs one byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the first byte's payload: for the bytes C3 A9, 0xC3 & 0x1F is 3, then (3
        // << 6) | 0x29 gives 0xE9.
        int cp = len == 1 ? c : c & (0x7F >> len);
        bool good = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc >> 6) != 2) good = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(good ? cp : '?');
        // A bad sequence skips just its first byte, so an ASCII letter standing where a
        // continuation byte was due is still read.
        i += good ? std::size_t(len) : 1;
    }
    return out;
}

GlFont::GlFont() : info_(std::make_unique<Info>()) {}

GlFont::~GlFont() {
    for (auto& t : tiers_) {
        if (t->texture) glDeleteTextures(1, &t->texture);
    }
}

bool GlFont::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the font";
        return false;
    }
    // stb_truetype keeps a pointer into these bytes instead of a copy, so data_ must stay
    // unchanged while the font is in use.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_.empty() ||
        !stbtt_InitFont(&info_->font, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        error = path + ": not a TrueType font";
        return false;
    }
    stbtt_GetFontVMetrics(&info_->font, &info_->ascent, &info_->descent, &info_->lineGap);
    return true;
}

GlFont::Tier& GlFont::tierFor(float pixels) {
    // A size of 20 picks 24 and is scaled by 20/24; above 128 the largest step is stretched
    // instead.
    int want = kTierSizes[std::size(kTierSizes) - 1];
    for (int s : kTierSizes) {
        if (float(s) >= pixels) {
            want = s;
            break;
        }
    }
    for (auto& t : tiers_) {
        if (t->pixels == want) return *t;
    }
    auto tier = std::make_unique<Tier>();
    tier->pixels = want;
    int total = 0;
    for (const Range& r : kRanges)
        total += r.count;
    // Sized before the ranges below take pointers into it; growing it afterwards would leave them
    // dangling.
    tier->chars.resize(std::size_t(total));
    std::vector<stbtt_pack_range> ranges;
    int at = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range pr{};
        pr.font_size = float(want);
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = tier->chars.data() + at;
        ranges.push_back(pr);
        at += r.count;
    }
    std::vector<unsigned char> pixelsBuf;
    // Doubles the atlas side until the glyphs fit. The buffer is cleared for each try, so a failed
    // one leaves no marks in the next.
    for (int size = 256; size <= 4096; size *= 2) {
        tier->width = size;
        tier->height = size;
        pixelsBuf.assign(std::size_t(size) * std::size_t(size), 0);
        stbtt_pack_context pc;
        unsigned char* area = pixelsBuf.data() + std::size_t(size) * kReservedRows;
        if (!stbtt_PackBegin(&pc, area, size, size - kReservedRows, size, 1, nullptr)) continue;
        stbtt_PackSetOversampling(&pc, want < 32 ? 2 : 1, 1);
        int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges.data(), int(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    // Packed quads count rows from the area's top; shift them below the reserved strip.
    for (stbtt_packedchar& c : tier->chars) {
        c.y0 = static_cast<unsigned short>(c.y0 + kReservedRows);
        c.y1 = static_cast<unsigned short>(c.y1 + kReservedRows);
    }
    // Two white rows, then two empty ones so glyph edges never filter in white.
    std::fill(pixelsBuf.begin(), pixelsBuf.begin() + std::ptrdiff_t(tier->width) * 2, 255);
    glGenTextures(1, &tier->texture);
    glBindTexture(GL_TEXTURE_2D, tier->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tier->width, tier->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixelsBuf.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Tiers are held by pointer, so a reference handed out earlier stays valid when this list
    // grows.
    tiers_.push_back(std::move(tier));
    return *tiers_.back();
}

namespace {
int glyphIndex(int cp) {
    int at = 0;
    for (const Range& r : kRanges) {
        // 0x2019 lies in the fourth range: 95 + 96 + 2 slots come before it and 1 within it,
        // giving 194.
        if (cp >= r.first && cp < r.first + r.count) return at + cp - r.first;
        at += r.count;
    }
    return '?' - 32;
}
} // namespace

float GlFont::lineHeight(float pixels) const {
    float s = stbtt_ScaleForPixelHeight(&info_->font, pixels);
    return float(info_->ascent - info_->descent + info_->lineGap) * s;
}

float GlFont::ascent(float pixels) const {
    return float(info_->ascent) * stbtt_ScaleForPixelHeight(&info_->font, pixels);
}

// Adds up the same advances that move the pen in place, so the measured width matches the placed
// line.
float GlFont::lineWidth(std::string_view text, float pixels) {
    Tier& t = tierFor(pixels);
    float scale = pixels / float(t.pixels);
    float w = 0;
    for (int cp : decodeUtf8(text))
        w += t.chars[std::size_t(glyphIndex(cp))].xadvance;
    return w * scale;
}

GLuint GlFont::atlasFor(float pixels, Vec2& whiteUv) {
    Tier& t = tierFor(pixels);
    // The centre of column 1, on the line between rows 0 and 1: linear filtering there mixes white
    // texels alone.
    whiteUv = {1.5f / float(t.width), 1.0f / float(t.height)};
    return t.texture;
}

GLuint GlFont::place(std::string_view text, float pixels, Vec2 origin,
                     std::vector<PlacedGlyph>& out, Vec2& whiteUv) {
    Tier& t = tierFor(pixels);
    whiteUv = {1.5f / float(t.width), 1.0f / float(t.height)};
    float scale = pixels / float(t.pixels);
    float x = 0, y = 0;
    for (int cp : decodeUtf8(text)) {
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(t.chars.data(), t.width, t.height, glyphIndex(cp), &x, &y, &q, 0);
        // The pen has already moved past the glyph, so a space still takes up its width.
        if (q.x1 <= q.x0) continue; // blanks
        PlacedGlyph g;
        // Packed quads run y down from the baseline; the screen runs y up.
        g.min = {origin.x + q.x0 * scale, origin.y - q.y1 * scale};
        g.max = {origin.x + q.x1 * scale, origin.y - q.y0 * scale};
        g.uvMin = {q.s0, q.t1};
        g.uvMax = {q.s1, q.t0};
        out.push_back(g);
    }
    return t.texture;
}

} // namespace bf::gl
