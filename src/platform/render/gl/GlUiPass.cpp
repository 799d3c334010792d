/*
 * Turns a list of UI commands into textured triangles and draws them in list order, so later
 * elements cover earlier ones. draw sets the GL state, then picture and text append quads to
 * vertices_ through quad. Before an element that needs another texture, useTexture flushes what
 * has gathered, and draw flushes the rest at the end. current_, currentIsAtlas_ and whiteUv_
 * describe the texture of the pending batch and must change together. Coordinates are pixels with
 * y pointing up, so min is the bottom left corner.
 */
#include "platform/render/gl/GlUiPass.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/gl/GlFont.h"
#include "platform/render/gl/GlShaderSources.h"
#include "platform/render/gl/GlTextureCache.h"

namespace bf::gl {

namespace {
// These reach the shader as aStyle.x, which kUiFragment compares with 0.5.
constexpr float kModePicture = 0;
constexpr float kModeCoverage = 1;

// Splits a text into lines that fit the width, breaking at blanks and at line breaks.
template <class Measure>
std::vector<std::string> wrap(const std::string& text, float width, Measure measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With <= an empty text still gives one empty line, and "a\n" gives "a" and an empty line, so
    // blank lines keep their height.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? end : end - start);
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t blank = para.find(' ', i);
            std::string word = para.substr(i, blank == std::string::npos ? blank : blank - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // A word is moved down only when the line already holds something, so a single word
            // wider than the width stays whole and sticks out.
            if (!line.empty() && measure(candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (blank == std::string::npos) break;
            i = blank + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
} // namespace

GlUiPass::GlUiPass(const std::string& fontFile, GlTextureCache& textures)
    : textures_(textures), font_(std::make_unique<GlFont>()) {
    // An early return leaves vao_ and buffer_ at 0, which the destructor skips, and draw does
    // nothing while error_ holds text.
    if (!font_->load(fontFile, error_)) return;
    if (!program_.build("ui", shaders::kUiVertex, shaders::kUiFragment, error_)) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this must come
    // before the attributes below. Their locations and sizes must match kUiVertex: 2, 2, 4, 4 and
    // 2 floats, the 14 of a Vertex.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = GLsizei(sizeof(Vertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, rx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, mode)));
    glBindVertexArray(0);
}

GlUiPass::~GlUiPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void GlUiPass::quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& c, float mode,
                    float radius) {
    Vec2 half = (max - min) * 0.5f;
    // sx and sy are -1 or 1 and pick the corner; interpolated over the quad they tell the shader
    // how far a pixel lies from the centre.
    auto vertex = [&](float x, float y, float u, float v, float sx, float sy) {
        vertices_.push_back({x, y, u, v, c.r, c.g, c.b, c.a, sx * half.x, sy * half.y, half.x,
                             half.y, mode, radius});
    };
    vertex(min.x, min.y, uvMin.x, uvMin.y, -1, -1);
    vertex(max.x, min.y, uvMax.x, uvMin.y, 1, -1);
    vertex(max.x, max.y, uvMax.x, uvMax.y, 1, 1);
    vertex(min.x, min.y, uvMin.x, uvMin.y, -1, -1);
    vertex(max.x, max.y, uvMax.x, uvMax.y, 1, 1);
    vertex(min.x, max.y, uvMin.x, uvMax.y, -1, 1);
}

void GlUiPass::useTexture(GLuint texture) {
    if (texture == current_) return;
    // The pending quads belong to the old texture, so they must go out before current_ changes.
    flush();
    current_ = texture;
}

void GlUiPass::flush() {
    if (vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // Bound here and not in useTexture, because loading a picture in between binds its own
    // texture.
    glBindTexture(GL_TEXTURE_2D, current_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

void GlUiPass::picture(const UiDrawCommand& cmd) {
    // Limited to half of the shorter side, beyond which the corners would overlap: a 100 by 30
    // panel asking for 40 gets 15.
    float radius = std::min(
        {cmd.cornerRadius, (cmd.max.x - cmd.min.x) * 0.5f, (cmd.max.y - cmd.min.y) * 0.5f});
    if (cmd.texture.empty()) {
        // A plain panel: any glyph atlas's white strip does, else the white texture.
        if (currentIsAtlas_) {
            // Both UV corners are the same white spot, so coverage is 1 throughout and the batch
            // goes on without a texture change.
            quad(cmd.min, cmd.max, whiteUv_, whiteUv_, cmd.color, kModeCoverage, radius);
            return;
        }
        useTexture(textures_.white());
        currentIsAtlas_ = false;
        quad(cmd.min, cmd.max, {0.5f, 0.5f}, {0.5f, 0.5f}, cmd.color, kModePicture, radius);
        return;
    }
    useTexture(textures_.find(cmd.texture));
    currentIsAtlas_ = false;
    quad(cmd.min, cmd.max, cmd.uvMin, cmd.uvMax, cmd.color, kModePicture, radius);
}

void GlUiPass::text(const UiDrawCommand& cmd) {
    float px = std::max(1.0f, cmd.fontPixels);
    float width = cmd.max.x - cmd.min.x;
    // Lines are measured at the same px they are later placed with, or the breaks would not fit
    // the drawn text.
    auto lines =
        wrap(cmd.text, width, [&](const std::string& s) { return font_->lineWidth(s, px); });
    float lineH = font_->lineHeight(px);
    float blockH = lineH * float(lines.size());
    // Centres the block of lines vertically in the box; y points up, so the first baseline lies
    // one ascent below the top.
    float top = (cmd.min.y + cmd.max.y) * 0.5f + blockH * 0.5f;
    float baseline = top - font_->ascent(px);
    std::vector<PlacedGlyph> glyphs;
    Vec2 white;
    GLuint atlas = font_->atlasFor(px, white);
    useTexture(atlas);
    currentIsAtlas_ = true;
    whiteUv_ = white;
    // Light text gets a soft dark shadow, so it reads over a bright hall as well.
    const Color& c = cmd.color;
    // Perceived brightness: white gives 1.0 and gets the shadow, pure green gives 0.59 and does
    // not.
    bool shadowed = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f;
    // The shadow falls to the right and down, at least one pixel: 2 pixels at a font size of 48.
    Vec2 drop{std::max(1.0f, px / 24), -std::max(1.0f, px / 24)};
    Color shade{0, 0, 0, c.a * 0.35f};
    for (const std::string& line : lines) {
        float w = font_->lineWidth(line, px);
        float x = cmd.align == 1   ? (cmd.min.x + cmd.max.x - w) * 0.5f
                  : cmd.align == 2 ? cmd.max.x - w
                                   : cmd.min.x;
        glyphs.clear();
        // Whole pixels keep small text crisp.
        font_->place(line, px, {std::round(x), std::round(baseline)}, glyphs, white);
        if (shadowed) {
            // All shadows of a line go in before its glyphs, so no shadow darkens a neighbouring
            // letter.
            for (const PlacedGlyph& g : glyphs)
                quad(g.min + drop, g.max + drop, g.uvMin, g.uvMax, shade, kModeCoverage, 0);
        }
        for (const PlacedGlyph& g : glyphs)
            quad(g.min, g.max, g.uvMin, g.uvMax, c, kModeCoverage, 0);
        baseline -= lineH;
    }
}

int GlUiPass::draw(const std::vector<UiDrawCommand>& commands, int width, int height) {
    drawCalls_ = 0;
    if (commands.empty() || !ok()) return 0;
    glUseProgram(program_.id());
    glUniform2f(program_.uniform("uScreen"), float(width), float(height));
    glUniform1i(program_.uniform("uTexture"), 0);
    glBindVertexArray(vao_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha adds up as coverage: 0.5 drawn over 0
    // leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Zero is no generated texture's name, so the first element sets its texture afresh instead of
    // relying on the last frame's.
    current_ = 0;
    currentIsAtlas_ = false;
    for (const UiDrawCommand& cmd : commands) {
        if (cmd.color.a <= 0) continue;
        if (cmd.kind == UiDrawCommand::Kind::Text)
            text(cmd);
        else
            picture(cmd);
    }
    flush();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return drawCalls_;
}

} // namespace bf::gl
