/*
 * Supplies the GLSL text from which the scene, depth, sky, post, glitch and interface programs are
 * put together, each from a vertex string and a fragment string. The lit, sprite and sky fragment
 * strings call Finish and read fog uniforms that kCommon declares, so kCommon has to stand before
 * them in the assembled source. A pair has to be built with the same defines, because SURFACES
 * adds outputs in the lit vertex stage that the fragment stage reads by name. Scene programs also
 * need uExposure set: a uniform starts at 0 after linking, and Finish would then return black.
 */
#pragma once
// GLSL 3.30 sources of the RenderSystem. Private to render_system.cpp.
//
// Colour flow: every scene shader tone maps its own output (Finish), so the frame is display
// colour at once (no HDR target: half-float frames are slow and large on software GL); the optional
// full-screen pass smooths edges, adds the lens splatter and scales a scene drawn smaller (the
// render scale) up to the window. The interface is never tone mapped.
namespace ash::shaders {

// Variants: software GL runs both sides of a branch on a uniform, so options are compile-time
// defines instead (SURFACES, NORMAL_MAPS, SHADOWS 1|4, TEXTURED, FOG_MODE in the lit shader;
// SPLATTER, OVERLAY in the post pass); the renderer builds the variants it uses on first use; each
// costs megabytes of compiled code, so a variant must pay for itself across many pixels. Sources
// below have no #version line: the renderer puts "#version 330 core" and the defines first.

// Shared by the scene shaders: fog and the tone-mapping curve.
inline const char* kCommon = R"(
uniform vec3 uCamPos;
uniform int uFogMode;      // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec4 uFogParams;   // density, start, end, most opacity
uniform float uExposure;
// FOG_MODE (0..3, the lit shader's variants) fixes the mode at compile time: software GL would
// compute every mode's curve per pixel.
float FogKeep(float d) {
#ifdef FOG_MODE
  const int mode = FOG_MODE;
#else
  int mode = uFogMode;
#endif
  if (mode == 0) return 1.0;
  float f = 1.0;
  if (mode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
  else if (mode == 2) f = exp(-uFogParams.x * d);
  else { float k = uFogParams.x * d; f = exp(-k * k); }
  return max(f, 1.0 - uFogParams.w);
}
vec3 ApplyFog(vec3 c, vec3 world) { return mix(uFogColor, c, FogKeep(length(world - uCamPos))); }
// Colours are display values throughout; the curve keeps them as they are up to 0.6 and rolls
// brighter light (sun on pale walls, fire, flashes) smoothly towards white instead of clipping.
vec3 Finish(vec3 c) {
  c = max(c * uExposure, vec3(0.0));
  vec3 over = max(c - 0.6, vec3(0.0));
  return min(c, vec3(0.6)) + over / (1.0 + over * 2.5);  // approaches 1.0
}
)";

// A vertex's own surface wins over the material's when it is above 0; the result indexes uTileInv,
// so it must stay within 0 to 7. Scale comes from the lengths of the model matrix columns: a face
// 1 unit wide scaled by 3, with uTileInv 0.5 and uDetailScale 1, spans 1.5 repeats instead of
// stretching one. A normal of (0, 1, 0) picks lp.xz with tangents along x and z; ties go to x,
// then y. uVariation shifts the pattern so that equal objects differ. uDetailScale divides, so it
// must not be 0. aSurface is an integer attribute and needs glVertexAttribIPointer.
inline const char* kLitVs = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec2 aUv;
layout(location=3) in vec4 aColor;
layout(location=4) in uint aSurface;
uniform mat4 uModel, uViewProj;
uniform mat3 uNormalMat;
// Values constant over a triangle are flat (no interpolation set up per triangle, which software
// GL does on the thread that draws): the vertex colour (a mesh colours whole parts, see
// MeshVertex) and the detail's tangent axes (one pair per box-mapping axis of an object).
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; flat out vec4 vColor;
#ifdef SURFACES
uniform int uSurface;         // the material's surface (0 none)
uniform float uTileInv[8];    // per surface: repeats per metre
uniform float uVariation;     // [0, 1) per instance
uniform float uDetailScale;   // the material's: > 1 coarser
out vec2 vDetailUv; flat out vec3 vT; flat out vec3 vB; flat out int vSurface;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz; vNormal = uNormalMat * aNormal; vUv = aUv; vColor = aColor;
#ifdef SURFACES
  // Box mapping along the dominant axis of the object-space normal, in metres (the object's own
  // scale applied): exact on flat faces, where every corner picks the same axis.
  int s = int(aSurface) > 0 ? int(aSurface) : uSurface;
  vec3 scale = vec3(length(uModel[0].xyz), length(uModel[1].xyz), length(uModel[2].xyz));
  vec3 lp = aPos * scale * (uTileInv[s] / uDetailScale) + uVariation * vec3(7.31, 3.17, 5.77);
  vec3 an = abs(aNormal);
  vec3 T, B;
  if (an.x >= an.y && an.x >= an.z) { vDetailUv = lp.zy; T = vec3(0, 0, 1); B = vec3(0, 1, 0); }
  else if (an.y >= an.z) { vDetailUv = lp.xz; T = vec3(1, 0, 0); B = vec3(0, 0, 1); }
  else { vDetailUv = lp.xy; T = vec3(1, 0, 0); B = vec3(0, 1, 0); }
  vT = normalize(uNormalMat * T); vB = normalize(uNormalMat * B); vSurface = s;
#endif
  gl_Position = uViewProj * w;
})";

// Surface s reads texture layer s - 1, and a detail colour of 0.5 leaves the base unchanged
// because it is doubled. A negative uRoughness keeps the surface's own value; roughness 0.75 gives
// shininess 2^3.75, about 13.5, and roughness 0 gives 4096. uSunDir is the way the light travels
// and must be unit length, as L is not normalised. Point lights fade by the square of the
// remaining range, so a lamp at half its range gives a quarter. uPointCount must not exceed 8, and
// each range must be above 0. Unlit materials skip all this but still get emission, fog and tone
// mapping.
inline const char* kLitFs = R"(
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; flat in vec4 vColor;
#ifdef SURFACES
in vec2 vDetailUv; flat in vec3 vT; flat in vec3 vB; flat in int vSurface;
uniform float uVariation;
#endif
uniform vec4 uColor;
#ifdef TEXTURED
uniform sampler2D uTex;
uniform vec2 uTexScale;
#endif
uniform vec3 uEmission;
uniform int uUnlit;
uniform vec3 uAmbient, uSunDir, uSunColor, uSkyColor;
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz position, w range
uniform vec3 uPointColor[8];
uniform float uRoughness, uMetallic;
uniform sampler2DArray uDetail, uNormalTex;
uniform sampler2DShadow uShadow;
uniform mat4 uShadowMat;
uniform float uShadowTexel;
out vec4 frag;

float SunShadow(vec3 n) {
#if SHADOWS > 0
  vec4 p = uShadowMat * vec4(vWorld + n * 0.04, 1.0);
  // Outside the map: lit (the clamped lookup would repeat its edge).
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float z = p.z - 0.0015;
#if SHADOWS == 1
  float lit = texture(uShadow, vec3(p.xy, z));
#else
  float o = uShadowTexel * 0.75;
  float lit = 0.25 * (texture(uShadow, vec3(p.xy + vec2(-o, -o), z)) + texture(uShadow, vec3(p.xy + vec2(o, -o), z)) +
                      texture(uShadow, vec3(p.xy + vec2(-o, o), z)) + texture(uShadow, vec3(p.xy + vec2(o, o), z)));
#endif
  return mix(1.0, lit, inside);
#else
  return 1.0;
#endif
}

void main() {
  vec4 base = uColor * vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv * uTexScale);
#endif
  vec3 c = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float rough = 0.75, cavity = 1.0;
#ifdef SURFACES
    {
      float layer = float(max(vSurface, 1) - 1);
      vec4 d = texture(uDetail, vec3(vDetailUv, layer));
      // Per-instance tint: a little lighter or darker, a little warmer or colder.
      vec3 tint = vec3(1.0) + (uVariation - 0.5) * vec3(0.22, 0.12, -0.08);
      base.rgb *= d.rgb * 2.0 * tint;
      rough = d.a;
#ifdef NORMAL_MAPS
      vec4 nm = texture(uNormalTex, vec3(vDetailUv, layer));
      vec2 t = nm.xy * 2.0 - 1.0;
      cavity = nm.z;
      n = normalize(n + vT * t.x + vB * t.y);
#endif
    }
#endif
    if (uRoughness >= 0.0) rough = uRoughness;
    vec3 V = normalize(uCamPos - vWorld);
    float shininess = exp2(11.0 * (1.0 - rough) + 1.0);
    float specNorm = (shininess + 8.0) / 25.0;
    vec3 f0 = mix(vec3(0.04), base.rgb, uMetallic);
    vec3 diffuse = base.rgb * (1.0 - uMetallic);
    // Ambient: sky above, a darker bounce from the ground below.
    float up = n.y * 0.5 + 0.5;
    vec3 ambient = mix(uAmbient * 0.75, uAmbient * 1.05 + uSkyColor * 0.15, up) * cavity;
    vec3 L = -uSunDir;
    float ndl = max(dot(n, L), 0.0);
    float sh = SunShadow(normalize(vNormal));
    vec3 H = normalize(L + V);
    float x = 1.0 - max(dot(H, V), 0.0), x2 = x * x;
    float fres = x2 * x2 * x;
    vec3 spec = (f0 + (1.0 - f0) * fres) * pow(max(dot(n, H), 0.0), shininess) * specNorm;
    vec3 lit = diffuse * ambient + (diffuse + spec) * uSunColor * ndl * sh;
    for (int i = 0; i < uPointCount; ++i) {
      vec3 Lp = uPointPos[i].xyz - vWorld;
      float dist = max(length(Lp), 1e-4);
      Lp /= dist;
      float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
      lit += diffuse * uPointColor[i] * max(dot(n, Lp), 0.0) * att * att;  // diffuse only: lamps are dim
    }
    c = lit;
  }
  c += uEmission;
  frag = vec4(Finish(ApplyFog(c, vWorld)), base.a);
})";

// Position sits at location 0 as in the lit vertex shader, so a mesh's vertex layout can serve
// both. The lit shader looks up the resulting depth through uShadowMat, which must therefore
// describe the same view as uViewProj here, with clip space moved from -1..1 to 0..1: a clip x of
// 0 becomes 0.5. That lookup never divides by w, so the sun's projection has to be orthographic;
// with a perspective one the shadows would land in the wrong place.
inline const char* kDepthVs = R"(
layout(location=0) in vec3 aPos;
uniform mat4 uModel, uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); })";

// The empty body is enough because the depth value comes from gl_Position and is written by the
// fixed pipeline. Nothing is discarded, so a caster with a see-through texture still casts the
// shadow of its whole triangles.
inline const char* kDepthFs = R"(
void main() {})";

// There is no model matrix: corners arrive in world space, so any placing, sizing or turning
// towards a camera must be done before they are uploaded, and sprites from many sources can share
// one draw. The world position is passed on so that fog is worked out per pixel. Unlike in the lit
// shader, the colour is interpolated, so it may differ between the corners of one sprite.
inline const char* kSpriteVs = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld; out vec2 vUv; out vec4 vColor;
void main() { vWorld = aPos; vUv = aUv; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); })";

// Sprites take no light; texture times vertex colour goes straight to fog and tone mapping. Alpha
// bypasses both, so blending sees the sprite's own fade. Fog changes the colour and not the alpha:
// a fully fogged sprite turns into uFogColor at the same opacity, and when drawn additively it
// fades to nothing only if that colour is black. At exposure 1 an unfogged channel of 1.0 leaves
// as 0.8, since the 0.4 above the knee becomes 0.4 / 2.
inline const char* kSpriteFs = R"(
in vec3 vWorld; in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  frag = vec4(Finish(ApplyFog(c.rgb, vWorld)), c.a);
})";

// A full-screen triangle just inside the far plane; vDir is the view ray through each pixel
// (linear in screen space, so exact when interpolated) for the sky.
inline const char* kFullscreenVs = R"(
uniform vec3 uRayRight, uRayUp, uRayForward;  // camera axes scaled by the half-field tangents
out vec2 vNdc; out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  vDir = uRayForward + uRayRight * p.x + uRayUp * p.y;
  gl_Position = vec4(p, 0.999999, 1.0);
})";

// Sun glow and disc are powers 12 and 512 of sunDot, built by repeated squaring: at 0.99 the glow
// term is still about 0.89 while the disc term is below 0.01. The 0.12 added to h keeps the cloud
// plane's coordinates finite at the horizon. Fewer octaves also thin the clouds: with one, n tops
// out at 0.6, so uCover 0.5 yields a cover of at most about 0.32. The ground mix comes after the
// sun and replaces its glow below the horizon. Fog comes last, at 0.75 of uFogParams.w on the
// horizon and none from h 0.3 up.
inline const char* kSkyFs = R"(
in vec2 vNdc; in vec3 vDir;
uniform vec3 uTop, uHorizon, uCloudColor, uSunDir, uSunColor;
uniform float uCover, uTime;
uniform vec2 uWind;
uniform sampler2D uClouds;
uniform int uFog, uOctaves;
out vec4 frag;
void main() {
  vec3 dir = normalize(vDir);
  float h = dir.y;
  vec3 sky = mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.6));
  vec3 toSun = -uSunDir;
  float sunDot = max(dot(dir, toSun), 0.0);
  float s2 = sunDot * sunDot, s4 = s2 * s2, s8 = s4 * s4;
  float s32 = s8 * s8; s32 *= s32;
  float s256 = s32 * s32; s256 *= s256; s256 *= s256;
  sky += uSunColor * (s8 * s4 * 0.25 + s256 * s256 * 1.5);  // glow and disc
  if (h > 0.0 && uCover > 0.0) {
    // Clouds on a plane above: flatter towards the horizon, drifting with the wind.
    vec2 p = dir.xz / (h + 0.12) * 0.35 + uWind * uTime;
    float n = texture(uClouds, p).r * 0.6;
    if (uOctaves > 1) n += texture(uClouds, p * 2.3 + uWind * uTime * 0.7).g * 0.3;
    if (uOctaves > 2) n += texture(uClouds, p * 5.1).b * 0.15;
    float cover = smoothstep(1.0 - uCover - 0.05, 1.0 - uCover + 0.35, n);
    cover *= smoothstep(0.0, 0.18, h);
    float lightSide = 0.7 + 0.5 * pow(sunDot, 4.0);
    vec3 cloud = uCloudColor * (0.65 + 0.55 * n) * lightSide;
    sky = mix(sky, cloud, cover * 0.92);
  }
  if (h < 0.0) sky = mix(uHorizon, uHorizon * 0.6, clamp(-h * 4.0, 0.0, 1.0));
  if (uFog == 1) sky = mix(sky, uFogColor, (1.0 - smoothstep(0.0, 0.3, h)) * (1.0 - smoothstep(-0.2, 0.0, h) * 0.25) * uFogParams.w);
  frag = vec4(Finish(sky), 1.0);
})";

// The full-screen pass over the finished scene: FXAA (edge smoothing), a vignette and the blood
// splatter (SPLATTER); OVERLAY draws only the splatter, blended over the frame (qualities without
// the pass). SCALED: the scene is smaller than the window (the render scale) and is scaled up
// here, read with bilinear filtering; the edge search steps in the scene's texels.
inline const char* kPostFs = R"(
in vec2 vNdc;
uniform sampler2D uScene;
uniform sampler2D uSplat;     // a strip of 4 blood splat masks in alpha
uniform vec2 uInvSize;        // 1 / the window's size in pixels
uniform vec2 uSceneTexel;     // SCALED: 1 / the scene's size in texels
uniform float uSplatter, uPattern, uAspect;
out vec4 frag;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float H(float x) { return fract(sin(x * 12.9898) * 43758.5453); }
// Blood on the lens: heavier at the edges of the frame, with splats placed by the pattern.
vec2 Splatter(vec2 uv) {
  vec2 q = (uv - 0.5) * vec2(uAspect, 1.0);
  float e = clamp(length(q * vec2(0.75, 1.0)) * 1.5 - 0.35, 0.0, 0.6) / 0.6;
  float edge = e * e * (3.0 - 2.0 * e);
  float m = 0.0;
  for (int i = 0; i < 7; ++i) {
    float a = H(uPattern + float(i) * 3.7) * 6.2831853;
    float r = 0.42 + 0.25 * H(uPattern + float(i) * 5.3);
    vec2 c = vec2(cos(a) * uAspect * 0.55, sin(a) * 0.55) * r;
    float size = 0.16 + 0.2 * H(uPattern + float(i) * 7.1);
    vec2 l = (q - c) / size * 0.5 + 0.5;
    if (l.x > 0.0 && l.x < 1.0 && l.y > 0.0 && l.y < 1.0)
      m = max(m, texture(uSplat, vec2((l.x + float(i % 4)) * 0.25, l.y)).a);
  }
  float amount = clamp(uSplatter * (edge * 0.8 + m * (0.55 + 0.45 * edge)), 0.0, 0.9);
  return vec2(amount, m);
}
void main() {
  vec2 uv = gl_FragCoord.xy * uInvSize;
#ifdef OVERLAY
  vec2 s = Splatter(uv);
  frag = vec4(vec3(0.32, 0.0, 0.0) * (0.6 + 0.4 * s.y), s.x);
#else
#ifdef SCALED
  // The upscale's own bilinear read, done by hand from the four scene texels around the pixel:
  // those four are also the edge test's neighbours, so a pixel off the edges costs four texel
  // reads instead of five filtered ones (twenty texels).
  vec2 t = uSceneTexel;
  vec2 f = uv / t - 0.5;
  vec2 w = fract(f);
  ivec2 p = ivec2(floor(f));
  ivec2 hi = textureSize(uScene, 0) - 1;
  ivec2 p0 = clamp(p, ivec2(0), hi), p1 = clamp(p + 1, ivec2(0), hi);
  vec3 cSW = texelFetch(uScene, p0, 0).rgb;
  vec3 cSE = texelFetch(uScene, ivec2(p1.x, p0.y), 0).rgb;
  vec3 cNW = texelFetch(uScene, ivec2(p0.x, p1.y), 0).rgb;
  vec3 cNE = texelFetch(uScene, p1, 0).rgb;
  vec3 c = mix(mix(cSW, cSE, w.x), mix(cNW, cNE, w.x), w.y);
  float lNW = Luma(cNW), lNE = Luma(cNE), lSW = Luma(cSW), lSE = Luma(cSE);
#else
  vec2 t = uInvSize;
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 hi = textureSize(uScene, 0) - 1;
  vec3 c = texelFetch(uScene, p, 0).rgb;
  float lNW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi), 0).rgb);
  float lNE = Luma(texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi), 0).rgb);
  float lSW = Luma(texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi), 0).rgb);
  float lSE = Luma(texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi), 0).rgb);
#endif
  float lM = Luma(c);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin > max(0.05, lMax * 0.125)) {
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, -8.0, 8.0) * t;
    vec3 a = 0.5 * (texture(uScene, uv - dir * (1.0 / 6.0)).rgb + texture(uScene, uv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lB = Luma(b);
    c = (lB < lMin || lB > lMax) ? a : b;
  }
  vec2 q = (uv - 0.5) * vec2(1.0, 0.8) * 1.35;
  c *= 1.0 - 0.2 * clamp(dot(q, q), 0.0, 1.0);  // vignette
#ifdef SPLATTER
  vec2 s = Splatter(uv);
  c = mix(c, vec3(0.32, 0.0, 0.0) * (0.6 + 0.4 * s.y), s.x);
#endif
  frag = vec4(c, 1.0);
#endif
})";

// The glitch over the whole finished frame: torn slices, split colour channels, scan lines and
// noise, changing about twelve times a second.
inline const char* kGlitchFs = R"(
in vec2 vNdc;
uniform sampler2D uFrame;
uniform vec2 uSize;
uniform float uTime, uAmount;
out vec4 frag;
float H(float x) { return fract(sin(x * 12.9898) * 43758.5453); }
void main() {
  vec2 uv = gl_FragCoord.xy / uSize;
  float t = floor(uTime * 12.0);
  float band = floor(uv.y * 28.0);
  float shift = 0.0;
  if (H(band + t * 7.13) > 1.0 - 0.45 * uAmount) shift = (H(band * 3.1 + t) - 0.5) * 0.14 * uAmount;
  float block = floor(uv.y * 6.0);
  if (H(block * 1.7 + t * 0.31) > 0.86) shift += (H(block + t) - 0.5) * 0.05 * uAmount;
  vec2 u = vec2(fract(uv.x + shift), uv.y);
  float split = (0.004 + 0.01 * H(t + 0.5)) * uAmount;
  vec3 c = vec3(texture(uFrame, u + vec2(split, 0.0)).r, texture(uFrame, u).g, texture(uFrame, u - vec2(split, 0.0)).b);
  c *= 0.9 + 0.1 * sin(gl_FragCoord.y * 3.14159);
  c += (H(uv.x * 91.7 + uv.y * 413.3 + t) - 0.5) * 0.12 * uAmount;
  c *= 1.0 - 0.3 * uAmount * step(0.92, H(t * 1.37));
  frag = vec4(c, 1.0);
})";

// Positions are in pixels from the top left with y down, so y is flipped here: on an 800 by 600
// uScreen, (0, 0) becomes (-1, 1) and (400, 150) becomes (0, 0.5). Depth is the same for every
// vertex, so stacking rests on draw order, and reordering vertices changes what covers what. The
// effect values travel per vertex rather than as uniforms, which lets elements with different
// effects share a draw.
inline const char* kUiVs = R"(
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aLocal;
layout(location=4) in vec2 aEffect;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor; out vec2 vLocal; out vec2 vEffect;
void main() {
  vUv = aUv; vColor = aColor; vLocal = aLocal; vEffect = aEffect;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

// An emission value of 0 leaves the colour as it is and 1 doubles it. A negative vEffect.y turns
// the shine off, so 0 is not the off value but the start of the sweep. The band maths expects
// vLocal in 0..1, where the slanted coordinate runs from 0 to 1.4; the band's centre moves from
// -0.4 at time 0 through 0.5 at time 0.5 to 1.4 at time 1. With a half-width of 0.12 nothing shows
// at the start, while at time 1 the band still touches the corner x 1, y 0. Alpha is left
// unchanged.
inline const char* kUiFs = R"(
in vec2 vUv; in vec4 vColor; in vec2 vLocal; in vec2 vEffect;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  c.rgb += c.rgb * vEffect.x;                       // _EmissionScaleUI
  if (vEffect.y >= 0.0) {                           // _NormalizedTime: a diagonal shine band
    float d = abs(vLocal.x + (1.0 - vLocal.y) * 0.4 - (vEffect.y * 1.8 - 0.4));
    c.rgb += vec3(0.6) * (1.0 - smoothstep(0.0, 0.12, d));
  }
  frag = c;
})";

}  // namespace ash::shaders
