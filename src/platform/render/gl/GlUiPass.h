#pragma once
// Draws the UI draw list: pictures, plain and rounded panels, and text set in one font
// (the game ships content/fonts/DejaVuSans.ttf) through glyph atlases baked with stb_truetype at a
// few sizes. Consecutive elements that can share a texture go out in one draw call; plain panels
// borrow a white corner of the glyph atlas so they batch with the text around them.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/GlHeaders.h"

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlProgram.h"

namespace bf::gl {

class GlTextureCache;
class GlFont;

class GlUiPass {
  public:
    GlUiPass(const std::string& fontFile, GlTextureCache& textures);
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    /// Whether the program built and the font was read.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    /// Draws the list over the bound target of that size; returns the number of draw calls.
    int draw(const std::vector<UiDrawCommand>& commands, int width, int height);

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float rx, ry, hw, hh; // place inside the quad from its centre, quad half size
        float mode, radius;
    };
    void quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& c, float mode, float radius);
    void useTexture(GLuint texture);
    void flush();
    void picture(const UiDrawCommand& cmd);
    void text(const UiDrawCommand& cmd);

    GlTextureCache& textures_;
    std::unique_ptr<GlFont> font_;
    GlProgram program_;
    std::string error_;
    GLuint vao_ = 0, buffer_ = 0;
    std::vector<Vertex> vertices_;
    GLuint current_ = 0;
    bool currentIsAtlas_ = false;
    Vec2 whiteUv_{0, 0};
    int drawCalls_ = 0;
};

} // namespace bf::gl
