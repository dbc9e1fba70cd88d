#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace qs::shaders {

// Lit, flat-shaded meshes (normals are per face). The renderer compiles one variant per kind of draw, so no
// fragment pays for a path its draw does not take (the software rasterizer runs every branch):
//   VERTEX_FOG  the fog mixed in per vertex too (small solids): the fragment only writes the colour
//   UNLIT    the vertex colour as it is
//   GHOST    with a rim toward the camera's edge of view and its own alpha (lit, or with UNLIT unlit)
// Lighting is per vertex: with per-face normals it is the same value on the whole face. The fog distance is affine
// in the world position, so it is computed per vertex too and only clamped per fragment.
inline constexpr const char* MeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uLightDir;     // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFog;
uniform vec2 uFogRange;
out vec4 vColor;            // lit colour (fogged with VERTEX_FOG), alpha
#ifdef VERTEX_FOG
uniform vec3 uFogColor;
#else
out float vFog;             // fog amount before clamping
#endif
#ifdef GHOST
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec4 base = uColor * aColor;
#if defined(GHOST) || !defined(UNLIT)
    vec3 n = normalize(uNormalMat * aNormal);
#endif
#ifdef UNLIT
    vColor = base;
#else
    float ndl = max(dot(n, -uLightDir), 0.0);
    vColor = vec4(base.rgb * (uAmbient + uLightColor * ndl), base.a);
#endif
#ifdef GHOST
    vWorld = w.xyz;
    vNormal = n;
#endif
    float d = dot(w.xyz - uCameraPos, uCameraForward);
    float fog = uFog == 1 ? (d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4) : 0.0;
#ifdef VERTEX_FOG
    vColor.rgb = mix(vColor.rgb, uFogColor, clamp(fog, 0.0, 1.0));
#else
    vFog = fog;
#endif
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* MeshFS = R"(
precision highp float;
in vec4 vColor;
#ifndef VERTEX_FOG
in float vFog;
uniform vec3 uFogColor;
#endif
#ifdef GHOST
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uCameraPos;
#endif
out vec4 fragColor;

void main() {
    vec3 col = vColor.rgb;
    float alpha = vColor.a;
#ifdef GHOST
    float rim = 1.0 - abs(dot(normalize(vNormal), normalize(uCameraPos - vWorld)));
    col = mix(col, vec3(1.0), rim * 0.35);
    alpha *= 0.75 + 0.25 * rim;
#endif
#ifdef VERTEX_FOG
    fragColor = vec4(col, alpha);
#else
    fragColor = vec4(mix(col, uFogColor, clamp(vFog, 0.0, 1.0)), alpha);
#endif
}
)";

// Depth only (the ghost shells' first pass); also the flat mask of outlined renderers.
inline constexpr const char* DepthVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* MaskFS = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Lines, particles and sprites: world-space vertices with colours, optionally textured.
inline constexpr const char* ColorVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* ColorFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) c *= texture(uTex, vUv);
    if (uFog == 1) {
        float d = dot(vWorld - uCameraPos, uCameraForward);
        c.rgb = mix(c.rgb, uFogColor, clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0));
    }
    fragColor = c;
}
)";

// Blob shadows: a soft ellipse (uv from -1 to 1 across it) multiplied into the ground, darkest at the centre
// (colour: the shadowed floor's share of the lit one, alpha: opacity), fading out with the fog.
inline constexpr const char* BlobFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFog;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, dot(vUv, vUv)));
    if (uFog == 1) {
        float d = dot(vWorld - uCameraPos, uCameraForward);
        a *= 1.0 - clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    }
    fragColor = vec4(mix(vec3(1.0), vColor.rgb, a), 1.0);
}
)";

// Screen-space UI: pixels to clip space, premultiplied output. One program per kind of draw, since the software
// rasterizer would run every branch of a shared one on every fragment:
//   PLAIN    the vertex colour (untextured panels and shapes: most of the screen's area)
//   (none)   an image: the vertex colour times the texture
//   TEXT     distance-field text; with OUTLINE, a border of another colour around the glyphs
inline constexpr const char* UiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
#ifndef PLAIN
out vec2 vUv;
#endif
out vec4 vColor;
void main() {
#ifndef PLAIN
    vUv = aUv;
#endif
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UiFS = R"(
precision mediump float;
in vec4 vColor;             // premultiplied
#ifndef PLAIN
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef TEXT
uniform float uEdge;
#endif
#ifdef OUTLINE
uniform vec4 uOutlineColor;
uniform float uOutlineShift;
#endif
out vec4 fragColor;
void main() {
#if defined(PLAIN)
    fragColor = vColor;
#elif !defined(TEXT)
    vec4 t = texture(uTex, vUv);
    fragColor = vColor * vec4(t.rgb * t.a, t.a);
#else
    float d = texture(uTex, vUv).a;  // coverage textures carry their value in alpha
    float w = max(fwidth(d) * 0.7, 1e-3);
    vec4 fillC = vColor * smoothstep(uEdge - w, uEdge + w, d);
#ifdef OUTLINE
    float o = smoothstep(uEdge - uOutlineShift - w, uEdge - uOutlineShift + w, d) * uOutlineColor.a;
    fragColor = fillC + vec4(uOutlineColor.rgb * o, o) * (1.0 - fillC.a);
#else
    fragColor = fillC;
#endif
#endif
}
)";

// Outline composite: paints the outline colour around the mask of outlined renderers.
inline constexpr const char* FullscreenVS = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* OutlineFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uMask;
uniform vec2 uTexel;
uniform float uWidth;
out vec4 fragColor;
void main() {
    if (texture(uMask, vUv).a > 0.5) discard;
    vec4 best = vec4(0.0);
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 0.5235988;
        vec2 dir = vec2(cos(a), sin(a)) * uTexel;
        vec4 s1 = texture(uMask, vUv + dir * uWidth);
        vec4 s2 = texture(uMask, vUv + dir * uWidth * 0.5);
        if (s1.a > best.a) best = s1;
        if (s2.a > best.a) best = s2;
    }
    if (best.a <= 0.0) discard;
    fragColor = best;
}
)";

}  // namespace qs::shaders
