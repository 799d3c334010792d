/*
 * Draws a whole frame with OpenGL: a sun shadow map, the camera views, lens flares and the UI.
 * draw runs the stages in a fixed order: adjust the scale, drop views that would be painted over,
 * refresh the shadow map if its content changed, draw the remaining views, then finish into the
 * full-size target or the window. The shadow pass and the views share the item list, instance
 * buffer and batch state, so one pass must be drawn before the next is collected. An error found
 * during setup is kept and stops later drawing. The same GL context must be current from
 * construction to destruction.
 */
#include "platform/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/render/gl/GlHeaders.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/AssetFiles.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneScale.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaderSources.h"
#include "platform/render/gl/GlTextureCache.h"
#include "platform/render/gl/GlUiPass.h"

namespace bf {

using namespace bf::gl;

namespace {
// Sizes the light arrays handed to the scene shader and the bit mask of lightsReaching. Eight bits
// give at most 255, which a float carries exactly.
constexpr int kMaxLocalLights = 8;

// Approximates the display curve with a power of 2.2, so 0.5 becomes about 0.22. Alpha is dropped.
Vec3 linear(const Color& c) {
    return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}

// One thing to draw with the scene shader.
struct DrawItem {
    const GlMesh* mesh = nullptr;
    GLuint texture = 0;
    bool blended = false;
    bool unlit = false;
    bool cull = true;
    bool mirrored = false; // a negative scale turns the winding around
    float depth = 0;       // along the camera's forward, for sorting blended draws
    GlInstance instance{};
};

// Blended is not compared because collect keeps the two groups apart and drawView draws them with
// separate calls. Depth and instance data may differ freely within a batch.
bool sameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.texture == b.texture && a.unlit == b.unlit && a.cull == b.cull &&
           a.mirrored == b.mirrored;
}

void setInstance(GlInstance& inst, const Mat4& model, const Color& color, const Material* m) {
    std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
    inst.color[0] = color.r;
    inst.color[1] = color.g;
    inst.color[2] = color.b;
    inst.color[3] = color.a;
    Vec2 scale{1, 1}, offset{0, 0};
    Color emission{0, 0, 0, 1};
    // Without a material the texture coordinates pass unchanged and nothing glows.
    if (m) {
        scale = m->mainTextureScale();
        offset = m->mainTextureOffset();
        emission = m->emission;
    }
    inst.uvTransform[0] = scale.x;
    inst.uvTransform[1] = scale.y;
    inst.uvTransform[2] = offset.x;
    inst.uvTransform[3] = offset.y;
    inst.emission[0] = emission.r;
    inst.emission[1] = emission.g;
    inst.emission[2] = emission.b;
    // Holds zero until collect writes the light mask here. Shadow casters keep the zero, so a
    // change of nearby lights does not make the shadow map look out of date.
    inst.emission[3] = 0;
}

Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// CPU time of this thread: what issuing the frame costs, without the time spent waiting
// for a renderer that works on other threads (Mesa's software renderer does).
double threadCpuMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#else
    // Without a thread clock this is wall time from an arbitrary start, so only the difference
    // between two calls means anything.
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct SunShadow {
    // False turns off the shadow alone: prepareSun may already have filled in the direction and
    // colour, and the scene is still lit by them.
    bool on = false;
    Mat4 viewProj{1.0f};
    // The map spans the sphere's diameter, so a radius of 51.2 on 1024 texels gives 0.1 units.
    float texelWorld = 0; // world size of one shadow texel
    Vec3 toSun{0, 1, 0};
    Vec3 color{0, 0, 0};
    Vec3 centre{0, 0, 0};
    float radius = 0;
};

// Uniform locations of the scene program, looked up once.
struct SceneUniforms {
    GLint viewProj = -1, lightViewProj = -1, shadowNormalOffset = -1, texture = -1;
    GLint shadowMap = -1, shadowOn = -1, shadowTexel = -1, sunDir = -1, sunColor = -1;
    GLint skyAmbient = -1, groundAmbient = -1, cameraPos = -1, fogColor = -1, fog = -1;
    GLint exposure = -1, lightPos = -1, lightColor = -1, lightDir = -1, unlit = -1;
    GLint textured = -1;

    // Must run after the program is linked, and again if it is ever rebuilt. A name the shader
    // does not use gives -1, which GL's uniform calls ignore.
    void find(const GlProgram& p) {
        viewProj = p.uniform("uViewProj");
        lightViewProj = p.uniform("uLightViewProj");
        shadowNormalOffset = p.uniform("uShadowNormalOffset");
        texture = p.uniform("uTexture");
        shadowMap = p.uniform("uShadowMap");
        shadowOn = p.uniform("uShadowOn");
        shadowTexel = p.uniform("uShadowTexel");
        sunDir = p.uniform("uSunDir");
        sunColor = p.uniform("uSunColor");
        skyAmbient = p.uniform("uSkyAmbient");
        groundAmbient = p.uniform("uGroundAmbient");
        cameraPos = p.uniform("uCameraPos");
        fogColor = p.uniform("uFogColor");
        fog = p.uniform("uFog");
        exposure = p.uniform("uExposure");
        lightPos = p.uniform("uLightPos");
        lightColor = p.uniform("uLightColor");
        lightDir = p.uniform("uLightDir");
        unlit = p.uniform("uUnlit");
        textured = p.uniform("uTextured");
    }
};

// The state drawItems last set, so a batch changes only what differs from the one before.
struct BatchState {
    // These start values match no state that setBatchState compares with, so the first item of a
    // pass sets everything that was not recorded beforehand.
    GLuint texture = ~0u;
    int unlit = -1, textured = -1, cull = -1, mirrored = -1;
};
} // namespace

struct GlRenderBackend::Impl {
    int width = 1;
    int height = 1;
    GlRenderOptions options;
    int samples = 1;
    SceneScale scale;
    int sceneWidth = 1, sceneHeight = 1; // the scene target's size
    int sceneSamples = 1;
    int shadowSize = 2048;
    bool lastInWindow = false; // the last frame was finished in the default framebuffer
    // The default value marks that no frame has been drawn yet, so the first one yields no
    // interval.
    std::chrono::steady_clock::time_point lastDraw{};
    // Nothing clears this once it is set; draw then returns early with empty statistics.
    std::string error;
    GlFrameStats stats;

    GLuint drawFbo = 0, drawColor = 0, drawDepth = 0;
    // The finished picture at full size with one sample per pixel, whatever the scale of the scene
    // target.
    GLuint resolveFbo = 0, resolveColor = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint instanceBuffer = 0;
    GLuint flareVao = 0, flareBuffer = 0;

    GlProgram sceneProgram, shadowProgram, flareProgram;
    SceneUniforms sceneAt;
    GLint shadowViewProjAt = -1;
    BatchState batch;
    std::unique_ptr<GlMeshCache> meshes;
    std::unique_ptr<GlTextureCache> textures;
    std::unique_ptr<GlUiPass> ui;

    // Scratch lists filled anew for the shadow pass and for each view. Item i and instance i
    // belong together, which drawItems relies on.
    std::vector<DrawItem> items;
    std::vector<GlInstance> instances;
    // What the shadow map holds now, to tell whether the next frame's would be the same.
    std::vector<const RenderView*> drawn; // this frame's views that are not wholly covered
    std::vector<Frustum> seen;
    std::vector<const GlMesh*> shadowMeshes, drawnMeshes;
    std::vector<GlInstance> drawnCasters;
    Mat4 shadowViewProj{1.0f};
    bool shadowValid = false;
    // The local lights of the view being drawn, nearest to its camera first, as the scene
    // shader takes them (xyz and range; colour and kind; direction and cone).
    int lightCount = 0;
    float lightPos[kMaxLocalLights * 4] = {};
    float lightColor[kMaxLocalLights * 4] = {};
    float lightDir[kMaxLocalLights * 4] = {};
    int checkedFrames = 0;

    void fitScene();
    std::array<int, 4> pixelRect(const Camera& cam) const;
    bool coveredLater(const RenderFrame& frame, std::size_t view) const;
    bool clearsAll(const Camera& cam) const;
    int shadowSizeNow() const;
    void sizeShadowMap();
    void createTargets();
    void deleteTargets();
    bool buildPrograms();
    void chooseLights(const RenderFrame& frame, const Camera& cam);
    float lightsReaching(const Bounds& b) const;
    void collect(const RenderView& view, const Camera& cam);
    bool itemFor(Renderer& r, DrawItem& item);
    void drawItems(std::size_t first, std::size_t last, bool shadowPass);
    void setBatchState(const DrawItem& it, bool shadowPass);
    void uploadInstances();
    SunShadow prepareSun(const RenderFrame& frame, const Camera* reference);
    bool collectCasters(const RenderFrame& frame, const SunShadow& sun);
    void drawShadowMap(const RenderFrame& frame, const SunShadow& sun);
    void drawView(const RenderFrame& frame, const RenderView& view, const SunShadow& sun);
    void setSceneUniforms(const RenderFrame& frame, const Camera& cam, const SunShadow& sun);
    void drawFlares(const RenderFrame& frame, const Camera& cam);
    void measureFrame();
    void finishFrame(const std::vector<UiDrawCommand>& uiList,
                     std::chrono::steady_clock::time_point start, double cpuStart);
};

// The camera's part of the scene target in pixels: x, y, width, height.
std::array<int, 4> GlRenderBackend::Impl::pixelRect(const Camera& cam) const {
    // Measured against the scene target, so the result changes with the scale. On a target 1280
    // wide, a viewport with x 0.5 and width 0.5 gives x 640 and w 640; a tiny viewport still gets
    // one pixel.
    Vec4 rect = glm::clamp(cam.viewport, Vec4(0.0f), Vec4(1.0f));
    const float fw = float(sceneWidth), fh = float(sceneHeight);
    int x = int(std::lround(rect.x * fw)), y = int(std::lround(rect.y * fh));
    int w = std::max(1, int(std::lround(rect.z * fw)));
    int h = std::max(1, int(std::lround(rect.w * fh)));
    return {x, y, w, h};
}

// Whether a later view clears all of this one's pixels: then nothing of it would be seen.
bool GlRenderBackend::Impl::coveredLater(const RenderFrame& frame, std::size_t view) const {
    auto [x, y, w, h] = pixelRect(*frame.views[view].camera);
    for (std::size_t later = view + 1; later < frame.views.size(); ++later) {
        const Camera& cam = *frame.views[later].camera;
        // Clearing depth alone keeps the earlier colours visible, so such a view hides nothing.
        // Two later views that cover this one only between them do not count either, as each is
        // tested by itself.
        if (cam.clear != CameraClear::Color) continue;
        auto [lx, ly, lw, lh] = pixelRect(cam);
        if (lx <= x && ly <= y && lx + lw >= x + w && ly + lh >= y + h) return true;
    }
    return false;
}

bool GlRenderBackend::Impl::clearsAll(const Camera& cam) const {
    auto [x, y, w, h] = pixelRect(cam);
    return cam.clear == CameraClear::Color && x <= 0 && y <= 0 && x + w >= sceneWidth &&
           y + h >= sceneHeight;
}

// A coarse scene gets a coarse shadow map: its texels still match the scene's pixels.
int GlRenderBackend::Impl::shadowSizeNow() const {
    // A setting of 2048 gives 1024 texels a side once the scale falls below 0.75; neither path
    // goes under 256.
    int size = std::clamp(options.shadowMapSize, 256, 4096);
    return scale.value() < 0.75f ? std::max(256, size / 2) : size;
}

// Gives the bound shadow texture storage of shadowSize texels a side.
void GlRenderBackend::Impl::sizeShadowMap() {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // New storage has no defined content, so the next frame must draw the map even if no caster
    // has moved.
    shadowValid = false;
}

// The scene target's size and sampling for the current scale.
void GlRenderBackend::Impl::fitScene() {
    const float s = scale.value();
    sceneWidth = s >= 1 ? width : std::max(1, int(std::lround(float(width) * s)));
    sceneHeight = s >= 1 ? height : std::max(1, int(std::lround(float(height) * s)));
    // A blit from a multisampled buffer cannot change the size, so a scene that will be stretched
    // is drawn with one sample. At scale 0.5 a 1280 by 720 frame becomes 640 by 360.
    sceneSamples = s >= 1 ? samples : 1;
}

void GlRenderBackend::Impl::createTargets() {
    fitScene();
    // Zero asks GL for plain storage without multisampling.
    const int taken = sceneSamples > 1 ? sceneSamples : 0;
    glGenFramebuffers(1, &drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glGenRenderbuffers(1, &drawColor);
    glBindRenderbuffer(GL_RENDERBUFFER, drawColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, taken, GL_RGBA8, sceneWidth, sceneHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
    glGenRenderbuffers(1, &drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, taken, GL_DEPTH24_STENCIL8, sceneWidth,
                                     sceneHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              drawDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        error = "the drawing target is incomplete";

    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glGenRenderbuffers(1, &resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
    // Colour is enough here: depth is used only while the scene is drawn, and the blits copy no
    // more than colour.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        error = "the resolve target is incomplete";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::Impl::deleteTargets() {
    glDeleteFramebuffers(1, &drawFbo);
    glDeleteRenderbuffers(1, &drawColor);
    glDeleteRenderbuffers(1, &drawDepth);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteRenderbuffers(1, &resolveColor);
    // GL ignores the name 0 when deleting, so a repeated call does no harm.
    drawFbo = drawColor = drawDepth = resolveFbo = resolveColor = 0;
}

bool GlRenderBackend::Impl::buildPrograms() {
    // Stops at the first program that fails, so error names that one and not a later consequence.
    if (!sceneProgram.build("scene", shaders::kSceneVertex, shaders::kSceneFragment, error) ||
        !shadowProgram.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !flareProgram.build("flare", shaders::kFlareVertex, shaders::kFlareFragment, error))
        return false;
    sceneAt.find(sceneProgram);
    shadowViewProjAt = shadowProgram.uniform("uLightViewProj");
    // The samplers' units never change.
    glUseProgram(sceneProgram.id());
    // A sampler uniform belongs to the program in use, hence the glUseProgram above. Unit 0 is
    // where setBatchState binds an item's texture, and unit 1 is where drawView binds the shadow
    // map.
    glUniform1i(sceneAt.texture, 0);
    glUniform1i(sceneAt.shadowMap, 1);
    glUseProgram(0);
    return true;
}

GlRenderBackend::GlRenderBackend(int width, int height, GlRenderOptions options)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    d.options = std::move(options);
    d.scale = SceneScale(d.options.sceneScale);
    // Depends on both options and scale, so it follows them; sizeShadowMap below then allocates
    // this size.
    d.shadowSize = d.shadowSizeNow();
    std::string dir = d.options.contentDir.empty() ? render::contentDir() : d.options.contentDir;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 samples on a device that offers 4 ends up as 4, and a request for 0 as 1.
    d.samples = std::clamp(d.options.samples, 1, std::max(1, int(maxSamples)));
    d.createTargets();

    glGenTextures(1, &d.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, d.shadowTexture);
    d.sizeShadowMap();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how far the reference depth passes the test, and linear
    // filtering blends the results of neighbouring texels instead of their depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTexture, 0);
    // The framebuffer has a depth attachment alone, so no colour buffer may be named for drawing
    // or reading.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        d.error = "the shadow map is incomplete";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenBuffers(1, &d.instanceBuffer);
    glGenVertexArrays(1, &d.flareVao);
    glGenBuffers(1, &d.flareBuffer);
    glBindVertexArray(d.flareVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.flareBuffer);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    const GLsizei stride = 8 * sizeof(float);
    // A flare vertex is 8 floats: position, corner and colour. The vertex array remembers the
    // buffer, so drawFlares can refill it without setting these pointers again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    d.meshes = std::make_unique<GlMeshCache>(dir);
    d.textures = std::make_unique<GlTextureCache>(dir);
    std::string font =
        d.options.fontFile.empty() ? dir + "/fonts/DejaVuSans.ttf" : d.options.fontFile;
    // The UI pass is given the texture cache by reference, so the cache is made first and, in the
    // destructor, released after it.
    d.ui = std::make_unique<GlUiPass>(font, *d.textures);
    // Both steps are skipped after an earlier failure, which keeps the first cause in error.
    if (d.error.empty() && !d.buildPrograms()) return;
    if (d.error.empty() && !d.ui->ok()) d.error = d.ui->error();
}

GlRenderBackend::~GlRenderBackend() {
    Impl& d = *impl_;
    d.ui.reset();
    d.textures.reset();
    d.meshes.reset();
    d.deleteTargets();
    glDeleteFramebuffers(1, &d.shadowFbo);
    glDeleteTextures(1, &d.shadowTexture);
    glDeleteBuffers(1, &d.instanceBuffer);
    glDeleteVertexArrays(1, &d.flareVao);
    glDeleteBuffers(1, &d.flareBuffer);
}

void GlRenderBackend::resize(int width, int height) {
    Impl& d = *impl_;
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size keeps the targets. The shadow map is left alone in either case, since its
    // size follows the options and the scale, not the frame.
    if (width == d.width && height == d.height) return;
    d.deleteTargets();
    d.width = width;
    d.height = height;
    d.createTargets();
}

int GlRenderBackend::width() const {
    return impl_->width;
}
int GlRenderBackend::height() const {
    return impl_->height;
}
bool GlRenderBackend::ok() const {
    return impl_->error.empty();
}
const std::string& GlRenderBackend::error() const {
    return impl_->error;
}
const GlFrameStats& GlRenderBackend::lastStats() const {
    return impl_->stats;
}
int GlRenderBackend::samples() const {
    return impl_->samples;
}
float GlRenderBackend::sceneScale() const {
    return impl_->scale.value();
}
int GlRenderBackend::shadowMapSize() const {
    return impl_->shadowSize;
}

std::vector<std::uint8_t> GlRenderBackend::readPixels() const {
    const Impl& d = *impl_;
    std::vector<std::uint8_t> pixels(std::size_t(d.width) * std::size_t(d.height) * 4);
    // The last frame may have bypassed resolveFbo and ended in the window's own framebuffer, so
    // the source follows what finishFrame recorded.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.lastInWindow ? 0 : d.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; image files start at the top.
    const std::size_t row = std::size_t(d.width) * 4;
    std::vector<std::uint8_t> line(row);
    // Swaps rows from both ends inwards: with 5 rows, 0 and 4 change places, then 1 and 3, and row
    // 2 stays.
    for (int y = 0; y < d.height / 2; ++y) {
        std::uint8_t* a = pixels.data() + std::size_t(y) * row;
        std::uint8_t* b = pixels.data() + std::size_t(d.height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    // Blending can leave alpha below 1 in the target: 0.5 drawn over 1 gives 0.5 * 0.5 + 1 * 0.5 =
    // 0.75. The picture is meant to be opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

// Fills in what both the scene and the shadow pass need. It returns false for an unhandled
// renderer type, an unknown sprite or a mesh that could not be loaded, and the caller then skips
// the renderer. Depth and the light mask are left to collect.
bool GlRenderBackend::Impl::itemFor(Renderer& r, DrawItem& item) {
    const Mat4& world = r.transform().localToWorld();
    Material* m = r.sharedMaterial(0);
    Color color = m ? m->color : Color{};
    std::string texture = m ? m->mainTexture().texture : std::string();
    if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
        item.mesh = meshes->find(mr->mesh.name);
        setInstance(item.instance, world, color, m);
    } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
        item.mesh = meshes->find(sk->mesh.name);
        setInstance(item.instance, world, color, m);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&r)) {
        const SpriteInfo* info = sr->sprite.info();
        if (!info) return false;
        item.mesh = meshes->find("quad");
        Vec2 size = info->worldSize();
        // Moves the quad so that the pivot lands on the object's origin: a 2 by 4 sprite with
        // pivot (0.5, 0) is shifted by (0, 2).
        Vec2 shift = (Vec2(0.5f) - info->pivot) * size;
        Mat4 model = glm::scale(glm::translate(world, Vec3(shift, 0)), Vec3(size, 1));
        setInstance(item.instance, model, mul(sr->color, color), m);
        // Replaces the material's texture scale and offset. Flipped, u becomes 1 - u, so 0 and 1
        // change places while the quad keeps its winding.
        item.instance.uvTransform[0] = sr->flipX ? -1.0f : 1.0f;
        item.instance.uvTransform[1] = sr->flipY ? -1.0f : 1.0f;
        item.instance.uvTransform[2] = sr->flipX ? 1.0f : 0.0f;
        item.instance.uvTransform[3] = sr->flipY ? 1.0f : 0.0f;
        texture = info->texture;
        item.unlit = true;
        item.blended = true;
    } else {
        return false;
    }
    if (!item.mesh) return false;
    item.texture = textures->find(texture);
    // An open mesh can be seen from behind, so its back faces are drawn too, as are those of
    // sprites.
    item.cull = item.mesh->closed && !item.unlit;
    // Scaling by (-1, 1, 1) gives a determinant of -1: front faces then run clockwise, and culling
    // would remove the wrong side.
    item.mirrored = glm::determinant(glm::mat3(world)) < 0;
    // A translucent colour moves a mesh to the sorted group. The margin below 1 lets tiny rounding
    // errors stay opaque.
    if (item.instance.color[3] < 0.999f) item.blended = true;
    return true;
}

// Needs chooseLights to have run for the same camera, because the light mask refers to the slots
// chosen there.
void GlRenderBackend::Impl::collect(const RenderView& view, const Camera& cam) {
    auto start = std::chrono::steady_clock::now();
    items.clear();
    Vec3 eye = cam.transform().position();
    Vec3 forward = cam.transform().forward();
    for (Renderer* r : view.renderers) {
        DrawItem item;
        if (!itemFor(*r, item)) continue;
        Bounds b = r->bounds();
        item.depth = glm::dot(b.center - eye, forward);
        item.instance.emission[3] = lightsReaching(b);
        items.push_back(item);
    }
    // Opaque first, grouped into batches; blended after, far to near.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) return !a.blended;
        if (a.blended) return a.depth > b.depth;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.cull < b.cull;
    });
    stats.prepareMs += msSince(start);
}

// Every item's instance data in one upload, so each batch is a range of one buffer.
void GlRenderBackend::Impl::uploadInstances() {
    // Must follow the final sort of items, since drawItems uses an item's index as its place in
    // this buffer.
    auto start = std::chrono::steady_clock::now();
    instances.clear();
    for (const DrawItem& it : items)
        instances.push_back(it.instance);
    stats.prepareMs += msSince(start);
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A fresh store each time, so the driver need not wait for the previous draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(GlInstance)),
                 instances.data(), GL_STREAM_DRAW);
}

// The scene pass needs its program in use, because two of the states are uniforms. The record in
// batch is valid only while nothing else changes these states, which is why a pass starts by
// resetting it.
void GlRenderBackend::Impl::setBatchState(const DrawItem& it, bool shadowPass) {
    BatchState& b = batch;
    if (int cull = it.cull ? 1 : 0; cull != b.cull) {
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        b.cull = cull;
    }
    if (int mirrored = it.mirrored ? 1 : 0; mirrored != b.mirrored) {
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        b.mirrored = mirrored;
    }
    if (shadowPass) return; // depth alone: the rest does not matter
    if (it.texture != b.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, it.texture);
        b.texture = it.texture;
    }
    if (int unlit = it.unlit ? 1 : 0; unlit != b.unlit) {
        glUniform1i(sceneAt.unlit, unlit);
        b.unlit = unlit;
    }
    if (int textured = it.texture != textures->white() ? 1 : 0; textured != b.textured) {
        glUniform1i(sceneAt.textured, textured);
        b.textured = textured;
    }
}

// Items [first, last) of the uploaded ones, a draw call for each run of one batch.
void GlRenderBackend::Impl::drawItems(std::size_t first, std::size_t last, bool shadowPass) {
    if (first >= last) return;
    std::size_t i = first;
    // With meshes A, A, B this issues two draws: two instances starting at 0, then one starting at
    // 2.
    while (i < last) {
        std::size_t end = i + 1;
        while (end < last && sameBatch(items[i], items[end]))
            ++end;
        const DrawItem& it = items[i];
        glBindVertexArray(it.mesh->vao);
        // The vertex array still holds the offsets of the last draw that used this mesh, so they
        // are set again for this batch.
        GlMeshCache::pointInstances(instanceBuffer, i);
        setBatchState(it, shadowPass);
        glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(end - i));
        ++stats.drawCalls;
        (shadowPass ? stats.shadowInstances : stats.instances) += int(end - i);
        i = end;
    }
    glBindVertexArray(0);
}

// Picks the brightest directional light, the first one on a tie. Without one the sun stays black;
// without a reference camera or shadow distance it lights the scene but casts no shadow.
SunShadow GlRenderBackend::Impl::prepareSun(const RenderFrame& frame, const Camera* reference) {
    SunShadow sun;
    const Light* best = nullptr;
    for (const Light* l : frame.lights) {
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity))
            best = l;
    }
    if (!best) return sun;
    sun.toSun = -glm::normalize(best->transform().forward());
    sun.color = linear(best->color) * best->intensity;
    if (!reference || frame.environment.shadowDistance <= 0) return sun;

    // A sphere around the part of the reference camera's view that receives shadows.
    const Transform& t = reference->transform();
    float reach = std::min(frame.environment.shadowDistance, reference->farPlane);
    // In perspective the half height grows with distance, so it is taken at the far end of the
    // reach; an orthographic view has the same height throughout.
    float halfH = reference->viewHalfHeight() * (reference->orthographic ? 1.0f : reach);
    float halfW = halfH * reference->aspect();
    sun.centre = t.position() + t.forward() * (reach * 0.5f);
    // The sphere sits halfway along the reach and extends to its far corners. A reach of 40 with
    // half sizes 40 and 20 gives sqrt(400 + 1600 + 400), about 49.
    sun.radius = std::sqrt(reach * reach * 0.25f + halfW * halfW + halfH * halfH);
    // lookAt needs an up vector that is not parallel to the view direction, so a sun almost
    // straight overhead uses the z axis.
    Vec3 up = std::abs(sun.toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(sun.centre + sun.toSun * (sun.radius + 100), sun.centre, up);
    // Whole texels only, so shadow edges hold still while the camera moves.
    sun.texelWorld = 2 * sun.radius / float(shadowSize);
    Vec4 c = view * Vec4(sun.centre, 1);
    Vec2 snapped = glm::floor(Vec2(c) / sun.texelWorld) * sun.texelWorld;
    view = glm::translate(Mat4(1.0f), Vec3(snapped - Vec2(c), 0)) * view;
    // The eye stands radius + 100 from the centre towards the sun. With the near plane at 1,
    // casters up to 99 units outside the sphere on that side still enter the map.
    Mat4 proj =
        glm::ortho(-sun.radius, sun.radius, -sun.radius, sun.radius, 1.0f, 2 * sun.radius + 200);
    sun.viewProj = proj * view;
    sun.on = true;
    return sun;
}

namespace {
// Whether the box's shadow (the box swept away from the sun without end) stays wholly on the
// outer side of one of the frustum's planes, so no point the camera sees can lie in it.
bool shadowMisses(const Frustum& seen, const Bounds& b, const Vec3& toSun) {
    if (seen.empty) return true;
    for (const Plane& p : seen.planes) {
        // The shadow runs along -toSun. Where the normal points towards the sun, that movement can
        // only lower the distance to the plane, so a box already outside stays outside.
        if (glm::dot(p.normal, toSun) < 0) continue; // the sweep turns inwards
        // The box's half size along the normal: extents (1, 2, 1) and normal (0, 1, 0) give 2. A
        // centre at distance -3 then leaves even the nearest corner at -1.
        float reach = glm::dot(glm::abs(p.normal), b.extents);
        if (p.distance(b.center) + reach < 0) return true;
    }
    return false;
}
} // namespace

// What may throw a shadow onto a point some view sees: what stands over the shadow map's
// area and whose shadow reaches one of the views. Unchanged since the last frame, the map
// is kept as it is.
bool GlRenderBackend::Impl::collectCasters(const RenderFrame& frame, const SunShadow& sun) {
    auto start = std::chrono::steady_clock::now();
    seen.clear();
    for (const RenderView* v : drawn)
        seen.push_back(v->camera->frustum());
    items.clear();
    for (Renderer* r : frame.shadowCasters) {
        if (dynamic_cast<SpriteRenderer*>(r)) continue;
        Bounds b = r->bounds();
        Vec3 off = b.center - sun.centre;
        // The part of the offset at right angles to the sun's direction. With a radius of 50 and a
        // box of half diagonal 5, a caster 60 away from the axis cannot touch the map's area.
        Vec3 across = off - sun.toSun * glm::dot(off, sun.toSun);
        if (glm::length(across) > sun.radius + glm::length(b.extents)) continue;
        // With no view left to draw the test holds for an empty list, so no caster is collected.
        if (std::all_of(seen.begin(), seen.end(),
                        [&](const Frustum& f) { return shadowMisses(f, b, sun.toSun); }))
            continue;
        DrawItem item;
        if (!itemFor(*r, item) || item.blended) continue;
        // The coarse outline strays from the fine one by 3.5% of the size at most: where
        // that is a tenth of a texel, the filtered shadow cannot tell them apart.
        float size = std::max({b.extents.x, b.extents.y, b.extents.z});
        // With texels of 0.1 units the coarse mesh serves for half sizes below about 0.29.
        if (size * 0.035f < 0.1f * sun.texelWorld) item.mesh = item.mesh->shadow;
        items.push_back(item);
    }
    for (DrawItem& it : items) {
        it.texture = 0; // the shadow pass groups by mesh alone
        it.unlit = false;
        it.cull = false;
        it.mirrored = false;
    }
    std::sort(items.begin(), items.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
    instances.clear();
    shadowMeshes.clear();
    for (const DrawItem& it : items) {
        instances.push_back(it.instance);
        shadowMeshes.push_back(it.mesh);
    }
    // Compares the instance bytes, which include colour and emission, so a recoloured caster also
    // causes a redraw. The check for empty keeps memcmp from being given null pointers.
    bool same = shadowValid && sun.viewProj == shadowViewProj && shadowMeshes == drawnMeshes &&
                instances.size() == drawnCasters.size() &&
                (instances.empty() || std::memcmp(instances.data(), drawnCasters.data(),
                                                  instances.size() * sizeof(GlInstance)) == 0);
    stats.prepareMs += msSince(start);
    if (same) return false;
    // The swaps keep this frame's record and hand the former storage back for reuse.
    // uploadInstances fills instances again from items, so nothing needed for drawing is lost.
    drawnCasters.swap(instances);
    drawnMeshes.swap(shadowMeshes);
    shadowViewProj = sun.viewProj;
    // Set before the map is really drawn, so the caller must draw it whenever this returns true.
    shadowValid = true;
    return true;
}

void GlRenderBackend::Impl::drawShadowMap(const RenderFrame& frame, const SunShadow& sun) {
    if (!collectCasters(frame, sun)) {
        stats.shadowReused = true;
        return;
    }
    uploadInstances();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // The clear below obeys both the scissor box and the depth mask, so neither may remain from an
    // earlier pass.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    batch = {};
    // Records the culling and winding just set, which spares the first batch from setting them
    // again.
    batch.cull = 0;
    batch.mirrored = 0;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, so that surfaces do not shade
    // themselves through rounding. It is switched off after the pass to leave scene depths alone.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram.id());
    glUniformMatrix4fv(shadowViewProjAt, 1, GL_FALSE, glm::value_ptr(sun.viewProj));
    drawItems(0, items.size(), true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CCW);
}

void GlRenderBackend::Impl::setSceneUniforms(const RenderFrame& frame, const Camera& cam,
                                             const SunShadow& sun) {
    const SceneUniforms& u = sceneAt;
    Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(sun.viewProj));
    // One and a half texels in world units, so 0.05 gives 0.075. It remains 0 while shadows are
    // off.
    glUniform1f(u.shadowNormalOffset, sun.texelWorld * 1.5f);
    glUniform1i(u.shadowOn, sun.on ? 1 : 0);
    glUniform1f(u.shadowTexel, 1.0f / float(shadowSize));
    glUniform3fv(u.sunDir, 1, glm::value_ptr(sun.toSun));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(sun.color));
    const RenderEnvironment& env = frame.environment;
    Vec3 sky = linear(env.skyAmbient), ground = linear(env.groundAmbient);
    glUniform3fv(u.skyAmbient, 1, glm::value_ptr(sky));
    glUniform3fv(u.groundAmbient, 1, glm::value_ptr(ground));
    Vec3 eye = cam.transform().position();
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(eye));
    const Color& bg = cam.backgroundColor;
    glUniform3f(u.fogColor, bg.r, bg.g, bg.b);
    glUniform2f(u.fog, std::max(0.0f, env.fogDensity), env.fogStart);
    glUniform1f(u.exposure, env.exposure);

    // Sends all the slots, including zeroed ones, so no light of the previous view remains in the
    // shader.
    glUniform4fv(u.lightPos, kMaxLocalLights, lightPos);
    glUniform4fv(u.lightColor, kMaxLocalLights, lightColor);
    glUniform4fv(u.lightDir, kMaxLocalLights, lightDir);
}

void GlRenderBackend::Impl::chooseLights(const RenderFrame& frame, const Camera& cam) {
    // The local lights nearest to the camera, as far as the shader takes them.
    Vec3 eye = cam.transform().position();
    std::vector<std::pair<float, const Light*>> near;
    for (const Light* l : frame.lights) {
        if (l->type == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        // The distance to the edge of the light's sphere, negative inside it. A light 30 away with
        // range 25 scores 5 and comes before one 10 away with range 2, which scores 8.
        float d = glm::length(l->transform().position() - eye) - l->range;
        near.emplace_back(d, l);
    }
    std::sort(near.begin(), near.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    lightCount = std::min<int>(kMaxLocalLights, int(near.size()));
    // An unused slot keeps kind 0 and range 0, which no chosen light has.
    std::fill(std::begin(lightPos), std::end(lightPos), 0.0f);
    std::fill(std::begin(lightColor), std::end(lightColor), 0.0f);
    std::fill(std::begin(lightDir), std::end(lightDir), 0.0f);
    for (int i = 0; i < lightCount; ++i) {
        const Light& l = *near[std::size_t(i)].second;
        Vec3 lp = l.transform().position(), lc = linear(l.color) * l.intensity;
        Vec3 ld = l.transform().forward();
        // Half the full cone angle, as a cosine: 60 degrees gives cos 30, about 0.87. The clamp
        // keeps the half angle below 90.
        float cosOuter = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f));
        float type = l.type == LightType::Spot ? 2.0f : 1.0f;
        float* P = lightPos + i * 4;
        float* C = lightColor + i * 4;
        float* D = lightDir + i * 4;
        P[0] = lp.x, P[1] = lp.y, P[2] = lp.z, P[3] = l.range;
        C[0] = lc.x, C[1] = lc.y, C[2] = lc.z, C[3] = type;
        D[0] = ld.x, D[1] = ld.y, D[2] = ld.z, D[3] = cosOuter;
    }
}

// One bit for each chosen light whose sphere of reach touches the box: the shader spends
// nothing on the others. Carried in the instance's spare emission component.
float GlRenderBackend::Impl::lightsReaching(const Bounds& b) const {
    int mask = 0;
    for (int i = 0; i < lightCount; ++i) {
        const float* P = lightPos + i * 4;
        Vec3 p{P[0], P[1], P[2]};
        // The point of the box closest to the light, or the light itself when it is inside. A spot
        // counts with its whole sphere, whatever its direction. Reached by lights 0 and 2, a box
        // gets 1 + 4 = 5.
        Vec3 nearest = glm::clamp(p, b.min(), b.max());
        Vec3 off = p - nearest;
        if (glm::dot(off, off) < P[3] * P[3]) mask |= 1 << i;
    }
    return float(mask);
}

void GlRenderBackend::Impl::drawView(const RenderFrame& frame, const RenderView& view,
                                     const SunShadow& sun) {
    const Camera& cam = *view.camera;
    auto [x, y, w, h] = pixelRect(cam);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so the scissor box is what keeps the clear within this
    // camera's part of the target.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (cam.clear == CameraClear::Color) {
        const Color& bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == CameraClear::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The order matters: collect needs the chosen lights for its masks, and the upload needs the
    // sorted items.
    chooseLights(frame, cam);
    collect(view, cam);
    uploadInstances();
    glUseProgram(sceneProgram.id());
    setSceneUniforms(frame, cam, sun);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    batch = {};
    batch.cull = 0;
    batch.mirrored = 0;
    std::size_t firstBlended = 0;
    // collect has put the opaque items first, so this finds the point where the blended ones
    // begin.
    while (firstBlended < items.size() && !items[firstBlended].blended)
        ++firstBlended;
    drawItems(0, firstBlended, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still tested against opaque depth but write none, so one of them cannot
    // cut away another behind it. Writing must be on again before the next depth clear.
    glDepthMask(GL_FALSE);
    drawItems(firstBlended, items.size(), false);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    drawFlares(frame, cam);
    glDisable(GL_BLEND);
    // Blits obey the scissor test too, so leaving it on would trim the copies in finishFrame.
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::Impl::drawFlares(const RenderFrame& frame, const Camera& cam) {
    if (frame.lensFlares.empty()) return;
    Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    float aspect = cam.aspect();
    std::vector<float> v;
    auto quad = [&](Vec2 at, float size, const Color& c, float alpha) {
        // Dividing by the aspect keeps the flare round on screen: at aspect 2, a size of 0.18
        // becomes 0.09 across and 0.18 up.
        float sx = size / aspect, sy = size;
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            v.insert(v.end(),
                     {at.x + k[0] * sx, at.y + k[1] * sy, k[0], k[1], c.r, c.g, c.b, c.a * alpha});
        }
    };
    for (const LensFlare* f : frame.lensFlares) {
        if (!cam.seesLayer(f->object().layer())) continue;
        Vec4 clip = viewProj * Vec4(f->transform().position(), 1);
        // A point behind the camera would be mirrored into the picture by the division below.
        if (clip.w <= 0) continue;
        Vec2 ndc = Vec2(clip) / clip.w;
        if (std::abs(ndc.x) > 1.1f || std::abs(ndc.y) > 1.1f || clip.z / clip.w > 1) continue;
        float b = std::max(0.0f, f->brightness);
        quad(ndc, 0.18f * b, f->color, 1.0f);
        // The ghosts lie on the line through the middle of the view: a flare at (0.5, 0.25) puts
        // them at (-0.2, -0.1) and (-0.45, -0.225).
        quad(ndc * -0.4f, 0.05f * b, f->color, 0.35f);
        quad(ndc * -0.9f, 0.09f * b, f->color, 0.2f);
    }
    if (v.empty()) return;
    glUseProgram(flareProgram.id());
    glBindVertexArray(flareVao);
    glBindBuffer(GL_ARRAY_BUFFER, flareBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // Flares add light to the picture, so their order does not matter.
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    // Eight floats make a vertex, so one flare with its three quads is 144 floats, or 18 vertices.
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 8));
    ++stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// The time between frames steers an automatic scale; a new scale takes effect at once.
void GlRenderBackend::Impl::measureFrame() {
    auto now = std::chrono::steady_clock::now();
    bool first = lastDraw == std::chrono::steady_clock::time_point{};
    double ms = std::chrono::duration<double, std::milli>(now - lastDraw).count();
    lastDraw = now;
    // addFrame is reached only for an automatic scale with a measured interval; when it returns
    // false the targets stay as they are.
    if (first || !scale.isAutomatic() || !scale.addFrame(ms)) return;
    deleteTargets();
    createTargets();
    if (int size = shadowSizeNow(); size != shadowSize) {
        shadowSize = size;
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // Resizes the same texture in place, so its attachment to shadowFbo and its filter
        // settings stay valid.
        sizeShadowMap();
    }
    checkedFrames = 0; // the new path is checked as the first one was
}

// At full scale the UI joins the multisampled frame, which is then resolved; a scaled scene
// is stretched over the full-size target (or the window's) and the UI drawn there.
void GlRenderBackend::Impl::finishFrame(const std::vector<UiDrawCommand>& uiList,
                                        std::chrono::steady_clock::time_point start,
                                        double cpuStart) {
    const bool scaled = sceneWidth != width || sceneHeight != height;
    // Only a scaled scene can finish straight in the window, which saves the copy through
    // resolveFbo.
    const bool inWindow = scaled && options.finishInWindow && options.presentToWindow;
    GLuint full = inWindow ? 0 : resolveFbo;
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, full);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? full : drawFbo);
    glViewport(0, 0, width, height);
    // Drawn after any stretching, so text and widgets keep the full resolution at a low scene
    // scale.
    stats.drawCalls += ui->draw(uiList, width, height);
    // Everything is handed over; resolving is the GPU's share of the frame.
    stats.cpuSubmitMs = threadCpuMs() - cpuStart;
    stats.submitWallMs = msSince(start);

    if (!scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        // Averages the samples into resolveFbo. Source and target rectangles must match for a
        // multisampled source, which holds because this branch runs at full size.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (options.presentToWindow && !inWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // readPixels uses this to find the finished frame.
    lastInWindow = inWindow;
}

void GlRenderBackend::draw(const RenderFrame& frame) {
    Impl& d = *impl_;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMs();
    d.stats = {};
    if (!d.error.empty()) return;
    // Comes before any target is bound or measured, because a change of scale replaces them.
    d.measureFrame();
    d.stats.sceneScale = d.scale.value();

    const Camera* reference = nullptr;
    for (const RenderView& v : frame.views) {
        // Fits the shadow map to one camera for the whole frame: the first view's, unless one is
        // tagged MainCamera. If several are, the last wins.
        if (!reference || v.camera->object().compareTag("MainCamera")) reference = v.camera;
    }
    // Points into frame.views, so the entries are good only during this call. The shadow pass
    // reads the list as well, which is why it is built first.
    d.drawn.clear();
    for (std::size_t v = 0; v < frame.views.size(); ++v) {
        if (!d.coveredLater(frame, v)) d.drawn.push_back(&frame.views[v]);
    }
    // Black where no camera draws; not needed when the first one clears everything itself.
    glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo);
    glViewport(0, 0, d.sceneWidth, d.sceneHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (d.drawn.empty() || !d.clearsAll(*d.drawn.front()->camera)) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    SunShadow sun = d.prepareSun(frame, reference);
    if (sun.on) d.drawShadowMap(frame, sun);
    for (const RenderView* view : d.drawn)
        d.drawView(frame, *view, sun);
    d.finishFrame(frame.ui, start, cpuStart);

    // The first frames use every path once; later checks would only stall the pipeline.
    if (d.checkedFrames < 3) {
        ++d.checkedFrames;
        // GL keeps an error until it is asked for, so this can also report one raised before the
        // frame, for example during setup.
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", e);
            engineWarning(std::string("OpenGL reported error ") + code + " while drawing a frame");
        }
    }
}

} // namespace bf
