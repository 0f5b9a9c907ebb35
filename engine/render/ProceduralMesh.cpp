/*
 * Turns shape sizes into vertices and triangles gathered in a MeshBuilder, whose Build moves them
 * into a Mesh. Round shapes describe their profile as rings from top to bottom, which AddLathe
 * sweeps about the y axis, and AddDisc closes flat ends; the box is made of AddFace calls and the
 * plane lays out its own grid. Parts can share one builder, so AddLathe and AddDisc offset their
 * indices by the vertex count they find on entry. The order of corners decides which side is the
 * front.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Collects vertices and triangles; drops triangles without area (the poles of a sphere).
struct MeshBuilder {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // The normal may have any length except zero, since it is normalised here; AddFace relies on
    // this and passes a raw cross product.
    uint32_t Add(const Vec3& position, const Vec3& normal, const Vec2& uv) {
        vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 area = glm::cross(vertices[b].position - vertices[a].position,
                                     vertices[c].position - vertices[a].position);
        // The cross product's length is twice the area, so this drops triangles where that length
        // is below about 1e-7. The limit is absolute, not relative to the mesh's size. The
        // vertices stay, so indices already handed out remain valid.
        if (glm::dot(area, area) < 1e-14f) return;
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners in order p0, p1, p2, p3 with cross(p1 - p0, p2 - p0) pointing out.
    void Quad(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        Triangle(p0, p1, p2);
        Triangle(p0, p2, p3);
    }
    // Moves both vectors out, so a builder yields one mesh and is then spent.
    Mesh Build(std::string name) { return Mesh(std::move(name), std::move(vertices), std::move(indices)); }
};

// A flat face: centre c, half-edge vectors u and v with cross(u, v) along the outward normal.
void AddFace(MeshBuilder& builder, const Vec3& c, const Vec3& u, const Vec3& v) {
    // Swapping u and v flips the normal and the winding together, so the two cannot disagree.
    const Vec3 normal = glm::cross(u, v);
    const uint32_t p0 = builder.Add(c - u - v, normal, {0, 0});
    const uint32_t p1 = builder.Add(c + u - v, normal, {1, 0});
    const uint32_t p2 = builder.Add(c + u + v, normal, {1, 1});
    const uint32_t p3 = builder.Add(c - u + v, normal, {0, 1});
    builder.Quad(p0, p1, p2, p3);
}

// One ring of a surface of revolution about y: height, distance from the axis, and the normal's
// vertical and outward parts.
struct Ring {
    float y;
    float radius;
    float normalY;
    float normalOut;
    float v;  // texture coordinate along the profile
};

// Rings from top to bottom, joined by quads; a seam column is repeated for the texture wrap.
void AddLathe(MeshBuilder& builder, const std::vector<Ring>& rings, int segments) {
    const uint32_t first = static_cast<uint32_t>(builder.vertices.size());
    // With 24 segments there are 25 columns: the last lies where the first does but has u = 1
    // instead of 0. Sharing one column would squeeze the whole texture backwards into the last
    // quad.
    const uint32_t columns = static_cast<uint32_t>(segments) + 1;
    for (const Ring& ring : rings) {
        for (uint32_t j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * glm::two_pi<float>();
            const float c = std::cos(phi);
            const float s = std::sin(phi);
            builder.Add({ring.radius * c, ring.y, ring.radius * s},
                        {ring.normalOut * c, ring.normalY, ring.normalOut * s}, {u, ring.v});
        }
    }
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t p0 = first + i * columns + j;
            const uint32_t p3 = first + (i + 1) * columns + j;
            // Along the upper ring, then down: at phi = 0 that is +z, then -y, whose cross product
            // is +x, away from the axis. This holds only while rings run from top to bottom. Where
            // a ring has radius 0, one triangle of each quad has no area and Triangle drops it.
            builder.Quad(p0, p0 + 1, p3 + 1, p3);
        }
    }
}

// A flat disc at height y facing up (+y) or down (-y).
void AddDisc(MeshBuilder& builder, float y, float radius, bool facingUp, int segments) {
    const Vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    const uint32_t centre = builder.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(builder.vertices.size());
    for (int j = 0; j < segments; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
        const Vec2 circle(std::cos(phi), std::sin(phi));
        builder.Add({radius * circle.x, y, radius * circle.y}, normal, 0.5f + 0.5f * circle);
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = first + static_cast<uint32_t>(j);
        // The disc needs no seam column, because its texture coordinates come from the position:
        // with 24 segments, rim vertex 23 joins back to vertex 0.
        const uint32_t b = first + static_cast<uint32_t>((j + 1) % segments);
        if (facingUp) {
            // Rim vertices run from +x towards +z, and cross(+z, +x) is +y, so an upward face
            // takes b before a.
            builder.Triangle(centre, b, a);
        } else {
            builder.Triangle(centre, a, b);
        }
    }
}

// The rings of a hemisphere-capped profile: the upper half shifted up by lift, the lower half down.
std::vector<Ring> SphereRings(float radius, int rings, float lift) {
    std::vector<Ring> out;
    const int half = rings / 2;
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        const float ny = std::cos(theta);
        const float outward = std::sin(theta);
        const float v = 1.0f - static_cast<float>(i) / static_cast<float>(rings);
        // The equator becomes two rings with the same normal, and the quads between them form the
        // capsule's straight wall. With radius 0.5 and lift 0.5 they sit at y = 0.5 and -0.5, and
        // the poles at 1 and -1. A lifted profile needs an even ring count, or no ring falls
        // exactly on the equator.
        if (lift > 0.0f && i == half) {
            out.push_back({radius * ny + lift, radius * outward, ny, outward, v});
            out.push_back({radius * ny - lift, radius * outward, ny, outward, v});
            continue;
        }
        const float shift = i < half ? lift : -lift;
        out.push_back({radius * ny + shift, radius * outward, ny, outward, v});
    }
    return out;
}

int AtLeast(int value, int minimum) {
    return std::max(value, minimum);
}

}  // namespace

Mesh MakeBox(float size) {
    MeshBuilder builder;
    const float h = size * 0.5f;
    const Vec3 x(h, 0, 0), y(0, h, 0), z(0, 0, h);
    // Each call gives the centre, then two half-edges whose cross product points the same way as
    // the centre: y cross z is x, z cross y is -x.
    AddFace(builder, x, y, z);
    AddFace(builder, -x, z, y);
    AddFace(builder, y, z, x);
    AddFace(builder, -y, x, z);
    AddFace(builder, z, x, y);
    AddFace(builder, -z, y, x);
    return builder.Build("Box");
}

Mesh MakePlane(float size, int subdivisions) {
    subdivisions = AtLeast(subdivisions, 1);
    MeshBuilder builder;
    const uint32_t columns = static_cast<uint32_t>(subdivisions) + 1;
    for (uint32_t i = 0; i < columns; ++i) {
        for (uint32_t j = 0; j < columns; ++j) {
            const Vec2 uv(static_cast<float>(j) / static_cast<float>(subdivisions),
                          static_cast<float>(i) / static_cast<float>(subdivisions));
            builder.Add({(uv.x - 0.5f) * size, 0.0f, (uv.y - 0.5f) * size}, {0, 1, 0}, uv);
        }
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(subdivisions); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(subdivisions); ++j) {
            // Vertices are stored row by row along x. With 2 subdivisions a row has 3 vertices, so
            // the quad at i = 1, j = 0 uses 3, 6, 7 and 4.
            const uint32_t p0 = i * columns + j;
            // Going +z then +x keeps cross(+z, +x) = +y, the face's outside.
            builder.Quad(p0, p0 + columns, p0 + columns + 1, p0 + 1);
        }
    }
    return builder.Build("Plane");
}

Mesh MakeSphere(float radius, int segments, int rings) {
    MeshBuilder builder;
    AddLathe(builder, SphereRings(radius, AtLeast(rings, 2), 0.0f), AtLeast(segments, 3));
    return builder.Build("Sphere");
}

Mesh MakeCylinder(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    MeshBuilder builder;
    const float h = height * 0.5f;
    // The wall's normals are horizontal. The discs add rim vertices of their own with vertical
    // normals, which keeps the edge hard.
    AddLathe(builder, {{h, radius, 0.0f, 1.0f, 1.0f}, {-h, radius, 0.0f, 1.0f, 0.0f}}, segments);
    AddDisc(builder, h, radius, true, segments);
    AddDisc(builder, -h, radius, false, segments);
    return builder.Build("Cylinder");
}

Mesh MakeCapsule(float radius, float height, int segments, int rings) {
    rings = AtLeast(rings + rings % 2, 2);  // an even count puts a ring on the equator
    MeshBuilder builder;
    // Half the straight wall's length: height 2 and radius 0.5 give 0.5. At a height of twice the
    // radius or less it is 0 and the shape is a plain sphere.
    const float lift = std::max(0.0f, height * 0.5f - radius);
    AddLathe(builder, SphereRings(radius, rings, lift), AtLeast(segments, 3));
    return builder.Build("Capsule");
}

Mesh MakeCone(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    MeshBuilder builder;
    const float h = height * 0.5f;
    // The side runs outwards by radius while falling by height, so its normal is (height, radius)
    // as outward and vertical parts, divided by the slant. Radius 0.5 and height 1 give about
    // 0.894 and 0.447.
    const float slant = std::sqrt(radius * radius + height * height);
    const float normalY = radius / slant;
    const float normalOut = height / slant;
    AddLathe(builder, {{h, 0.0f, normalY, normalOut, 1.0f}, {-h, radius, normalY, normalOut, 0.0f}},
             segments);
    AddDisc(builder, -h, radius, false, segments);
    return builder.Build("Cone");
}

}  // namespace engine
