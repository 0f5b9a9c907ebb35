/*
 * Four vertex and fragment pairs: lit surfaces, shadow depth, particles and flat shapes. Each
 * vertex output must match the input of the same name and type in its partner. Attribute locations
 * are fixed in the text, so vertex arrays must use the same numbers; a mat4 takes four, which is
 * why iModel at 3 is followed by 7. The surface pair looks up its shadow from a point pushed out
 * along the normal, which keeps a surface from shadowing itself. Surfaces and particles compute
 * fog alike, so both fade into the distance together.
 */
#pragma once

// GLSL 3.30 core sources of the renderer's programs, without their #version line (GlShader adds it
// and any defines).
namespace engine::gl::shaders {

// Lit, fogged, shadowed surfaces. Built with "#define INSTANCED" (one instance per drawn copy, see
// InstanceData) or without it (vertices already in world space: the figure batch), and with
// "#define POINT_LIGHTS" only when a frame has point lights, since a software renderer pays for the
// loop on every pixel.
inline constexpr const char* kWorldVertex = R"(
#ifdef INSTANCED
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iParams;
#else
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aReceive;
#endif
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
out vec3 vShadow;
flat out float vReceive;
void main() {
#ifdef INSTANCED
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vColor = iColor;
    vReceive = iParams.x;
#else
    vec4 world = vec4(aPosition, 1.0);
    vec3 normal = normalize(aNormal);
    vColor = aColor;
    vReceive = aReceive;
#endif
    vWorld = world.xyz;
    vNormal = normal;
    vShadow = (uShadowMatrix * vec4(world.xyz + normal * uNormalOffset, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// Interpolation shortens normals, so they are normalised again; uLightDirection must arrive with
// unit length. vReceive fades the shadow, from 0 for none to 1 for full. A point light falls off
// with the square of what is left of its range: at distance 5 of 10 it keeps 0.25, at 10 nothing.
// uPointCount must not pass 4, the arrays' size. The local named distance hides the built-in
// function only inside the loop, so the fog line may still call it. Fog is mixed in after the
// light and is therefore not shaded.
inline constexpr const char* kWorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
in vec3 vShadow;
flat in float vReceive;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
#ifdef POINT_LIGHTS
uniform int uPointCount;
uniform vec4 uPointPositions[4];  // xyz, range
uniform vec3 uPointColors[4];
#endif
out vec4 fragColor;

void main() {
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, uLightDirection), 0.0);
    // One lookup, filtered over four texels by the sampler; outside the map its border (depth 1)
    // leaves surfaces lit. No branch around it: a software renderer would run it for every pixel.
    float shadow = uShadows != 0 ? mix(1.0, texture(uShadowMap, vShadow), vReceive) : 1.0;
    vec3 light = uAmbient + uLightColor * (diffuse * shadow);
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPositions[i].xyz - vWorld;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointPositions[i].w, 0.0, 1.0);
        light += uPointColors[i] * max(dot(normal, toLight / max(distance, 1e-4)), 0.0) * falloff * falloff;
    }
#endif
    float fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPosition));
    fragColor = vec4(mix(vColor.rgb * light, uFogColor, fog), vColor.a);
}
)";

// Depth only, from the light.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
#ifdef INSTANCED
layout(location = 3) in mat4 iModel;
#endif
uniform mat4 uLightViewProjection;
void main() {
#ifdef INSTANCED
    gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0));
#else
    gl_Position = uLightViewProjection * vec4(aPosition, 1.0);
#endif
}
)";

// An empty main is enough, as depth is written without any output, and GlShader builds both stages
// for every program.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Camera-facing soft round particles; one instance per particle.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 iCentre;  // xyz, size
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = iCentre.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * (0.5 * iCentre.w);
    vCorner = corner;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// vCorner comes from the vertex number: 0 to 3 give (-1,-1), (1,-1), (-1,1) and (1,1), the order
// of a triangle strip. Its length is 1 at the middle of a side and about 1.41 at a corner, so the
// corners are discarded and a disc remains. It is solid up to 0.55 and then fades, with half the
// alpha left at 0.775. Fog changes the colour only, so a distant particle keeps its outline.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    if (edge <= 0.0) discard;
    float fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPosition));
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * edge);
}
)";

// Flat 2D shapes and text: rounded rectangles by distance, glyphs from the font atlas.
inline constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // local x, y from the centre; half width, half height
layout(location = 4) in vec2 aStyle;  // corner radius, kind (0 shape, 1 glyph)
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vStyle;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vStyle = aStyle;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// For a shape, d is the distance to the rounded outline, negative inside. With half size 50 by 20
// and radius 10, the centre gives -20, the middle of the right side 0, and the square corner about
// 4.1, which is cut off. fwidth tells how much d changes per pixel, so the edge is about one pixel
// soft at any scale, with coverage 0.5 on the outline; the small minimum avoids dividing by zero.
// The radius must not exceed the smaller half size, which GlShapeBatch::Rectangle sees to.
inline constexpr const char* kShapeFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vStyle;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    float coverage;
    if (vStyle.y > 0.5) {
        coverage = texture(uFont, vUv).r;
    } else {
        vec2 q = abs(vShape.xy) - vShape.zw + vec2(vStyle.x);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vStyle.x;
        float width = max(fwidth(d), 1e-4);
        coverage = clamp(0.5 - d / width, 0.0, 1.0);
    }
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace engine::gl::shaders
