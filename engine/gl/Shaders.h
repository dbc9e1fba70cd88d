#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace qs::shaders {

// Lit, flat-shaded meshes (normals are per face), shadows, fog, the ghost shell.
inline constexpr const char* MeshVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    vShadow = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* MeshFS = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uLightDir;     // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uShadows;       // this draw receives shadows
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uGhost;
out vec4 fragColor;

float Shadow(float ndl) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, ndl);
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.6, -0.6) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2( 0.6, -0.6) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.6,  0.6) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2( 0.6,  0.6) * uShadowTexel, p.z - bias));
    return s * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColor * vColor;
    vec3 col = base.rgb;
    float alpha = base.a;
    if (uUnlit == 0) {
        float ndl = max(dot(n, -uLightDir), 0.0);
        float lit = ndl;
        if (uShadows == 1 && ndl > 0.0) lit *= mix(1.0, Shadow(ndl), uShadowStrength);
        col = base.rgb * (uAmbient + uLightColor * lit);
    }
    if (uGhost == 1) {
        float rim = 1.0 - abs(dot(n, normalize(uCameraPos - vWorld)));
        col = mix(col, vec3(1.0), rim * 0.35);
        alpha = base.a * (0.75 + 0.25 * rim);
    }
    if (uFog == 1) {
        float d = dot(vWorld - uCameraPos, uCameraForward);
        col = mix(col, uFogColor, clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0));
    }
    fragColor = vec4(col, alpha);
}
)";

// Depth of shadow casters; also the flat mask of outlined renderers.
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

// Screen-space UI: pixels to clip space; images and distance-field text, premultiplied output.
inline constexpr const char* UiVS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UiFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;          // 0 image, 1 distance-field text
uniform float uEdge;
uniform vec4 uOutlineColor;
uniform float uOutlineShift;
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        vec4 c = vColor * texture(uTex, vUv);
        fragColor = vec4(c.rgb * c.a, c.a);
        return;
    }
    float d = texture(uTex, vUv).a;  // coverage textures carry their value in alpha
    float w = max(fwidth(d) * 0.7, 1e-3);
    float fill = smoothstep(uEdge - w, uEdge + w, d) * vColor.a;
    vec4 outC = vec4(0.0);
    if (uOutlineColor.a > 0.0) {
        float o = smoothstep(uEdge - uOutlineShift - w, uEdge - uOutlineShift + w, d) * uOutlineColor.a;
        outC = vec4(uOutlineColor.rgb * o, o);
    }
    vec4 fillC = vec4(vColor.rgb * fill, fill);
    fragColor = fillC + outC * (1.0 - fill);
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
