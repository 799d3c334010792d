#pragma once
// The shader sources of the GL back end, without their version line (GlProgram adds it).
// Everything here stays inside what GLSL ES 3.00 allows.
namespace bf::gl::shaders {

/// Instanced meshes and sprites: sun with a filtered shadow map, point and spot lights,
/// sky/ground ambient, fog, tone mapping and sRGB output. Unlit draws skip the lighting.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
/// Depth only, into the sun's shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// Screen-space quads in pixels: pictures, glyph coverage and rounded panels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
/// Additive glows of lens flares.
extern const char* const kFlareVertex;
extern const char* const kFlareFragment;

} // namespace bf::gl::shaders
