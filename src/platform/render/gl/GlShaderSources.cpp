/*
 * GLSL text for four GL programs, each a vertex and a fragment shader that must agree on the names
 * and types of what passes between them. The shadow pair lays down depth as seen from the sun; the
 * scene pair projects its points through uLightViewProj again and compares them with that depth,
 * so both need the same matrix. Before that lookup the scene vertex shader pushes the point out
 * along its normal by uShadowNormalOffset, which helps keep a surface from shadowing itself. The
 * UI and flare pairs place flat shapes straight on the screen, without the scene's transforms.
 */
#include "platform/render/gl/GlShaderSources.h"

namespace bf::gl::shaders {

// Instance attributes (locations 3..9) follow the layout of GlInstance in GlBatches.h.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvTransform;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
uniform int uUnlit;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
out vec4 vShadowPos;
flat out int vLights;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(transpose(inverse(mat3(model))) * aNormal);
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    // Colours are the same over an instance: made linear once a vertex, not once a pixel.
    vColor = vec4(pow(iColor.rgb, vec3(2.2)), iColor.a);
    vEmission = uUnlit != 0 ? iEmission.rgb : pow(iEmission.rgb, vec3(2.2));
    vLights = int(iEmission.w);
    vShadowPos = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Lighting adds up in linear space, is scaled by uExposure, tone mapped and then made sRGB; fog is
// mixed in last, so uFogColor is a display colour. In w, uLightPos holds the light's range,
// uLightColor marks a spot when above 1.5, and uLightDir holds the cosine at the cone's edge. With
// 0.8 there, a spot reaches full strength at mix(0.8, 1.0, 0.25) = 0.85. At half its range a light
// keeps (1 - 0.25) squared, about 0.56. With uFog = (0.05, 10), a distance of 30 gives d = 1 and
// 63% fog.
const char* const kSceneFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
in vec4 vShadowPos;
flat in int vLights;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowTexel;
uniform int uUnlit;
uniform int uTextured;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uExposure;
out vec4 fragColor;

vec3 toDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }
vec3 toneMap(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

float sunShadow() {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Nine taps 1.5 texels apart. The four corners first: where they agree the point is
    // wholly lit or wholly in shadow, and the other five would only agree with them.
    float o = uShadowTexel * 1.5;
    float corners = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z))
                  + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z))
                  + texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z))
                  + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z));
    if (corners == 0.0 || corners == 4.0) return corners * 0.25;
    float sum = corners + texture(uShadowMap, vec3(p.xy, p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(-o, 0.0), p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(o, 0.0), p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(0.0, -o), p.z))
              + texture(uShadowMap, vec3(p.xy + vec2(0.0, o), p.z));
    return sum / 9.0;
}

// vLights: the lights that can reach this instance, one bit each. A pixel beyond a light's
// range gets nothing from it, so the rest of its terms are skipped there.
vec3 localLights(vec3 n, vec3 v, vec3 albedo) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if ((vLights & (1 << i)) == 0) continue;
        vec3 toLight = uLightPos[i].xyz - vWorldPos;
        float d2 = dot(toLight, toLight);
        float r2 = uLightPos[i].w * uLightPos[i].w;
        if (d2 >= r2) continue;
        float d = sqrt(d2);
        vec3 l = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - d2 / r2, 0.0, 1.0);
        fall *= fall;
        if (uLightColor[i].w > 1.5) {
            float c = dot(-l, uLightDir[i].xyz);
            fall *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), c);
        }
        float diffuse = max(dot(n, l), 0.0);
        float shine = pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * 0.25;
        sum += uLightColor[i].rgb * fall * (albedo * diffuse + shine);
    }
    return sum;
}

void main() {
    // Most materials have no picture: the white stand-in is not read for them.
    vec4 base = uTextured != 0 ? vColor * texture(uTexture, vUv) : vColor;
    vec3 color;
    float dist = length(uCameraPos - vWorldPos);
    if (uUnlit != 0) {
        color = toDisplay(base.rgb + vEmission);
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = (uCameraPos - vWorldPos) / max(dist, 1e-4);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float sunDiffuse = max(dot(n, uSunDir), 0.0);
        float sunSpec = pow(max(dot(n, normalize(uSunDir + v)), 0.0), 48.0) * 0.2;
        float shadow = sunDiffuse > 0.0 ? sunShadow() : 1.0;
        vec3 lit = base.rgb * ambient
                 + uSunColor * shadow * (base.rgb * sunDiffuse + sunSpec * sunDiffuse)
                 + (vLights != 0 ? localLights(n, v, base.rgb) : vec3(0.0)) + vEmission;
        color = toDisplay(toneMap(lit * uExposure));
    }
    float d = max(dist - uFog.y, 0.0) * uFog.x;
    float fog = 1.0 - exp(-d * d);
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// The attribute locations are those of kSceneVertex, so one instance layout can feed both; normals
// and UVs are left out because depth needs only the position. The model matrix must be built from
// the same four columns as in the scene, or shadows would come loose from their objects.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProj * (model * vec4(aPosition, 1.0));
}
)";

// There is no colour output: the pipeline writes the depth without help from this stage. The empty
// main stays because a GLSL ES program needs a fragment shader to link.
const char* const kShadowFragment = R"(
void main() {}
)";

// aRect: the point's place inside its quad in pixels from the centre (xy) and the quad's
// half size (zw); aStyle: x = mode (0 picture, 1 glyph coverage), y = corner radius.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRect;
layout(location = 4) in vec2 aStyle;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vRect;
out vec2 vStyle;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRect = aRect;
    vStyle = aStyle;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In coverage mode only the red channel is read, and it scales the alpha. For a rounded quad, dist
// is the signed distance to the outline in pixels, negative inside, and becomes a soft edge one
// pixel wide. With a half size of 50 by 20 and r = 10, the point (50, 0) gives q = (10, -10), dist
// = 0 and half the alpha; the corner (50, 20) gives dist = 4.1 and none.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vRect;
in vec2 vStyle;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 c;
    if (vStyle.x > 0.5) {
        c = vec4(vColor.rgb, vColor.a * t.r);
    } else {
        // Pictures are stored as sRGB and read back linear; the UI blends in display space.
        c = vec4(pow(t.rgb, vec3(1.0 / 2.2)), t.a) * vColor;
    }
    float r = vStyle.y;
    if (r > 0.0) {
        vec2 q = abs(vRect.xy) - (vRect.zw - vec2(r));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// Positions must arrive in clip space, -1 to 1 across the target, since no uniform scales them.
// aLocal is interpolated to give a pixel its place within the glow.
const char* const kFlareVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// A bright core with a thin ring at r = 0.7: glow is about 1.0 in the middle, 0.20 on the ring and
// 0.003 at r = 1, so little is left to cut off there. Alpha is multiplied into the colour here
// because the output alpha is fixed at 1.0 and carries no strength.
const char* const kFlareFragment = R"(
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float glow = exp(-r * r * 6.0) + 0.15 * exp(-abs(r - 0.7) * 18.0);
    fragColor = vec4(vColor.rgb * glow * vColor.a, 1.0);
}
)";

} // namespace bf::gl::shaders
