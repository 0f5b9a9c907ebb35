/*
 * Checks the meshes built by the Make functions against known geometry. One table of shapes feeds
 * three parameterized tests: name, normals and bounds, then winding, then enclosed volume or area,
 * each on a mesh it makes anew. The volume check leans on the winding, since a triangle that faces
 * in would take away from the sum. Plain tests after them pin exact vertex and triangle counts and
 * the index lists that the Mesh constructor refuses.
 */
#include "engine/render/ProceduralMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>

using engine::Mesh;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265f;

struct ShapeCase {
    // Used twice, as the suffix of the test's name and as the name the mesh must report, so it has
    // to be unique in the table and fit for a GoogleTest name.
    const char* name;
    std::function<Mesh()> make;
    Vec3 min;
    Vec3 max;
    bool closed;
    float volume;     // closed shapes: enclosed volume; open ones: area
    // Multiplied by volume to get the allowed error: for the sphere, 0.04 of about 0.524 leaves
    // about 0.021 either way.
    float tolerance;  // relative, for the faceted round shapes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

// Signed volume by the divergence theorem: the sum over triangles of a · (b × c) / 6. Only a closed
// surface whose every triangle faces out gives the true, positive volume.
float SignedVolume(const Mesh& mesh) {
    // A double, so that rounding does not build up over many small float terms.
    double volume = 0.0;
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    for (size_t t = 0; t < i.size(); t += 3) {
        volume += glm::dot(v[i[t]].position, glm::cross(v[i[t + 1]].position, v[i[t + 2]].position)) / 6.0;
    }
    return static_cast<float>(volume);
}

// Half the length of the cross product of two edges is a triangle's area. A length has no sign, so
// the winding does not matter here and an open surface can be measured.
float Area(const Mesh& mesh) {
    double area = 0.0;
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    for (size_t t = 0; t < i.size(); t += 3) {
        area += glm::length(glm::cross(v[i[t + 1]].position - v[i[t]].position,
                                       v[i[t + 2]].position - v[i[t]].position)) /
                2.0;
    }
    return static_cast<float>(area);
}

class ProceduralMeshTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ProceduralMeshTest, IsWellFormed) {
    const ShapeCase& c = GetParam();
    const Mesh mesh = c.make();
    EXPECT_EQ(mesh.name(), c.name);
    // Without triangles the loops of these tests would have nothing to check.
    ASSERT_GT(mesh.triangleCount(), 0u);
    EXPECT_EQ(mesh.indices().size() % 3, 0u);
    for (const auto& vertex : mesh.vertices()) {
        EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-5f);
        EXPECT_GE(vertex.uv.x, 0.0f);
        EXPECT_LE(vertex.uv.x, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.bounds().min[axis], c.min[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(mesh.bounds().max[axis], c.max[axis], 1e-5f) << "axis " << axis;
    }
}

TEST_P(ProceduralMeshTest, EveryTriangleWindsClockwiseFromOutside) {
    const Mesh mesh = GetParam().make();
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    for (size_t t = 0; t < i.size(); t += 3) {
        const Vec3 face =
            glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
        const Vec3 normals = v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal;
        // Only the sign counts, so the sum of the corner normals need not be averaged. A triangle
        // without area has a zero cross product and fails too.
        ASSERT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t / 3;
    }
}

TEST_P(ProceduralMeshTest, EnclosesTheExpectedVolumeOrArea) {
    const ShapeCase& c = GetParam();
    const Mesh mesh = c.make();
    const float measured = c.closed ? SignedVolume(mesh) : Area(mesh);
    EXPECT_NEAR(measured, c.volume, c.volume * c.tolerance);
}

// About 0.524. The capsule adds it to a middle cylinder of height 1, about 0.785, which makes
// about 1.309.
const float kBall = 4.0f / 3.0f * kPi * 0.125f;  // radius 0.5

INSTANTIATE_TEST_SUITE_P(
    Shapes, ProceduralMeshTest,
    testing::Values(
        ShapeCase{"Box", [] { return engine::MakeBox(); }, Vec3(-0.5f), Vec3(0.5f), true, 1.0f, 1e-5f},
        ShapeCase{"Plane", [] { return engine::MakePlane(1.0f, 3); }, Vec3(-0.5f, 0, -0.5f),
                  Vec3(0.5f, 0, 0.5f), false, 1.0f, 1e-5f},
        ShapeCase{"Sphere", [] { return engine::MakeSphere(); }, Vec3(-0.5f), Vec3(0.5f), true, kBall, 0.04f},
        ShapeCase{"Cylinder", [] { return engine::MakeCylinder(); }, Vec3(-0.5f), Vec3(0.5f), true,
                  kPi * 0.25f, 0.02f},
        ShapeCase{"Capsule", [] { return engine::MakeCapsule(); }, Vec3(-0.5f, -1.0f, -0.5f),
                  Vec3(0.5f, 1.0f, 0.5f), true, kPi * 0.25f + kBall, 0.03f},
        ShapeCase{"Cone", [] { return engine::MakeCone(); }, Vec3(-0.5f), Vec3(0.5f), true,
                  kPi * 0.25f / 3.0f, 0.02f}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(ProceduralMeshCountsTest, BoxHasHardEdgesAndTheSphereItsGrid) {
    const Mesh box = engine::MakeBox(2.0f);
    // Six faces of four corners each: a corner cannot be shared where its three faces need
    // different normals.
    EXPECT_EQ(box.vertices().size(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    EXPECT_EQ(box.bounds().max, Vec3(1.0f));
    const Mesh sphere = engine::MakeSphere(1.0f, 8, 4);
    EXPECT_EQ(sphere.vertices().size(), 9u * 5u);               // a seam column and both poles repeated
    EXPECT_EQ(sphere.triangleCount(), 8u * 4u * 2u - 2u * 8u);  // the poles have one triangle per quad
    const Mesh capsule = engine::MakeCapsule(0.5f, 0.5f);       // too short: becomes a ball
    EXPECT_NEAR(capsule.bounds().size().y, 1.0f, 1e-5f);
}

TEST(MeshTest, RejectsIndicesThatAreNotTrianglesOfItsVertices) {
    std::vector<engine::Vertex> three(3);
    EXPECT_THROW(Mesh("Torn", three, {0, 1}), std::invalid_argument);
    // Three vertices allow the indices 0 to 2, so 3 is one past the end.
    EXPECT_THROW(Mesh("Far", three, {0, 1, 3}), std::invalid_argument);
    EXPECT_NO_THROW(Mesh("Ok", three, {0, 1, 2}));
}

}  // namespace
