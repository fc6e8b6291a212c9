#pragma once
// GLSL sources (no #version line: GlProgram adds it).

namespace sdlfront::shaders {

// Lit meshes: material colour x vertex colour, key + fill + hemisphere ambient + rim, a small
// specular, emission on top, distance fog, and darkened edges on box-like meshes. The light is
// worked out per vertex (the meshes have flat faces, so a face reads the same), leaving the
// software renderer only the edge shading per pixel.
inline const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uNormalMatrix;
uniform vec3 uBoundsCenter;
uniform vec3 uBoundsHalf;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uShininess;
uniform float uAlpha;
uniform vec3 uCameraPosition;
uniform vec3 uKeyDirection;
uniform vec3 uFillDirection;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 vLit;
out vec3 vBox;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize((uNormalMatrix * vec4(aNormal, 0.0)).xyz);
    vec3 base = uColor.rgb * aColor.rgb;
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    float key = max(dot(n, uKeyDirection), 0.0);
    float fill = max(dot(n, uFillDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 halfway = normalize(uKeyDirection + toEye);
    float spec = pow(max(dot(n, halfway), 0.0), mix(8.0, 64.0, uShininess)) * uShininess * 0.5;
    vec3 lit = base * (0.34 + 0.18 * sky + 0.5 * key + 0.16 * fill);
    lit += vec3(spec) * key + rim * 0.16 * (base + vec3(0.35)) + uEmission;
    // Far surfaces melt into the background's light.
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(uCameraPosition, world.xyz));
    vLit = vec4(mix(lit, uFogColor, fog * 0.8), uColor.a * aColor.a * uAlpha);
    vBox = (aPosition - uBoundsCenter) / max(uBoundsHalf, vec3(1e-4));
    gl_Position = uViewProjection * world;
}
)";

// It reads the box coordinate the edged program reads, to no effect (within the mesh's bounds
// it is at most 1 each way, so `keep` is exactly 1): programs reading the same inputs share the
// software renderer's triangle set-up, which it builds anew at every start, a few milliseconds
// each.
inline const char* kMeshFragment = R"(
precision highp float;
in vec4 vLit;
in vec3 vBox;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 a = abs(vBox);
    float keep = min(1.0, 3.0 - max(a.x, max(a.y, a.z)));
    fragColor = vec4(vLit.rgb * keep, vLit.a);
}
)";

// Box-like meshes: their edges darkened by uEdgeShade. With 0 it draws any mesh as the plain
// program does, byte for byte: the one mesh program of a first frame.
inline const char* kEdgedMeshFragment = R"(
precision highp float;
in vec4 vLit;
in vec3 vBox;
uniform float uEdgeShade;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 a = abs(vBox);
    float largest = max(a.x, max(a.y, a.z));
    float smallest = min(a.x, min(a.y, a.z));
    float middle = a.x + a.y + a.z - largest - smallest;
    float edge = 1.0 - uEdgeShade * smoothstep(0.78, 0.97, middle);
    fragColor = vec4(vLit.rgb * edge, vLit.a);
}
)";

// Quads with round soft alpha: particles (camera-facing) and shadow blobs (flat on the ground).
inline const char* kSoftQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSoftness;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out float vSoftness;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vSoftness = aSoftness;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline const char* kSoftQuadFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
in float vSoftness;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = 1.0 - smoothstep(1.0 - vSoftness, 1.0, d);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The calm background: a vertical gradient with a soft light in the upper middle.
inline const char* kBackgroundVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
    vUv = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

inline const char* kBackgroundFragment = R"(
precision highp float;
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, vUv.y));
    float glow = 1.0 - smoothstep(0.0, 0.75, distance(vUv, vec2(0.5, 0.72)));
    c += glow * 0.06;
    fragColor = vec4(c, 1.0);
}
)";

// UI rectangles in pixels: colour, optional texture, rounded corners, fill cropping.
inline const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    vec2 pixel = uRect.xy + aCorner * uRect.zw;
    gl_Position = vec4(pixel / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The software renderer shades every step of a program for every pixel, branches untaken
// included, so each feature is compiled in only where a quad needs it: UI_FILL (cropping,
// radial fill), UI_TEXTURE, UI_ROUND (rounded corners), defined before this source.
inline const char* kUiFragment = R"(
precision highp float;
in vec2 vLocal;
uniform vec4 uRect;
uniform vec4 uColor;
uniform vec4 uUv;
uniform int uTextured;
uniform float uRadius;
uniform int uFillMethod;
uniform float uFillAmount;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
const float kTwoPi = 6.2831853;
void main() {
#ifdef UI_FILL
    if (uFillMethod == 1 && vLocal.x > uFillAmount) discard;
    if (uFillMethod == 2 && vLocal.y > uFillAmount) discard;
    if (uFillMethod == 3) {
        vec2 d = vLocal - vec2(0.5);
        float angle = atan(d.x, d.y);
        if (angle < 0.0) angle += kTwoPi;
        if (angle / kTwoPi > uFillAmount) discard;
    }
#endif
    vec4 c = uColor;
#ifdef UI_TEXTURE
    if (uTextured == 1) {
        vec2 uv = vec2(mix(uUv.x, uUv.z, vLocal.x), mix(uUv.y, uUv.w, 1.0 - vLocal.y));
        c *= texture(uTexture, uv);
    }
#endif
#ifdef UI_ROUND
    if (uRadius > 0.0) {
        vec2 size = uRect.zw;
        vec2 p = abs(vLocal * size - size * 0.5) - (size * 0.5 - vec2(uRadius));
        float dist = length(max(p, vec2(0.0))) - uRadius;
        c.a *= 1.0 - smoothstep(-1.0, 0.5, dist);
    }
#endif
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// A pass over the whole frame.
inline const char* kFullScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
    vUv = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Shows the finished frame in a window of another size; copies the view as it is.
inline const char* kCopyFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uFrame;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uFrame, vUv).rgb, 1.0);
}
)";

// Shows the finished frame in a window of its own size, pixel for pixel (sampled unfiltered
// at texel centres): a plain texture read, the form the software renderer copies rather than
// shades. (Its path for the read with alpha set to 1 swaps red and blue from a B, G, R, A
// texture into a window without alpha.)
inline const char* kPresentFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uFrame;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uFrame, vUv);
}
)";

// Fast approximate anti-aliasing: where the luma changes across a pixel, blend along the edge
// direction found from the four diagonal neighbours. Those five taps sit on texel centres, so
// they are fetched unfiltered (texelFetch): the software renderer's filtered path costs more.
inline const char* kFxaaFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 offset) { return texture(uFrame, vUv + offset * uTexel).rgb; }
void main() {
    // The pixel's own texel, from the interpolated coordinate (a pixel's centre lies half a
    // texel into it, far from rounding into a neighbour) rather than gl_FragCoord: the
    // software renderer then sets the triangle up as the background's and the UI's, and a
    // first frame builds no code of its own for it.
    ivec2 p = ivec2(vUv * vec2(textureSize(uFrame, 0)));
    vec3 middle = texelFetch(uFrame, p, 0).rgb;
    float lm = luma(middle);
    float nw = luma(texelFetch(uFrame, p + ivec2(-1, 1), 0).rgb);
    float ne = luma(texelFetch(uFrame, p + ivec2(1, 1), 0).rgb);
    float sw = luma(texelFetch(uFrame, p + ivec2(-1, -1), 0).rgb);
    float se = luma(texelFetch(uFrame, p + ivec2(1, -1), 0).rgb);
    float lowest = min(lm, min(min(nw, ne), min(sw, se)));
    float highest = max(lm, max(max(nw, ne), max(sw, se)));
    if (highest - lowest < max(0.04, highest * 0.12)) {
        fragColor = vec4(middle, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0));
    vec3 near = 0.5 * (at(dir * (1.0 / 3.0 - 0.5)) + at(dir * (2.0 / 3.0 - 0.5)));
    vec3 wide = near * 0.5 + 0.25 * (at(dir * -0.5) + at(dir * 0.5));
    float lw = luma(wide);
    fragColor = vec4((lw < lowest || lw > highest) ? near : wide, 1.0);
}
)";

}  // namespace sdlfront::shaders
