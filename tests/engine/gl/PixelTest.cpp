#include <gtest/gtest.h>

#include "tests/engine/gl/GlSceneFixture.h"

using engine::Color;
using engine::Vec3;

namespace {

constexpr Color kSky{0.45f, 0.70f, 0.95f, 1.0f};
const Vec3 kSunDirection = glm::normalize(Vec3(1.0f, -0.7f, -1.0f));

// A ground plane, a red box that casts a shadow and a blue one that does not, both lit by a low
// sun whose shadows fall towards the camera and to the right.
class PixelTest : public gltest::GlSceneFixture {
protected:
    void SetUp() override {
        GlSceneFixture::SetUp();
        if (IsSkipped()) return;
        camera = &SpawnCamera({0.0f, 6.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, kSky);
        SpawnSun(kSunDirection);
        SpawnMesh("Ground", meshes().Plane(), {0, 0, 0}, {40, 1, 40},
                  MakeMaterial("Grass", {0.5f, 0.75f, 0.4f, 1}));
        caster = &SpawnMesh("Caster", meshes().Box(), {-2, 0.5f, 0}, Vec3(1),
                            MakeMaterial("Red", {0.9f, 0.15f, 0.1f, 1}));
        auto& blue = SpawnMesh("NoShadow", meshes().Box(), {2, 0.5f, 0}, Vec3(1),
                               MakeMaterial("Blue", {0.1f, 0.2f, 0.9f, 1}));
        blue.SetShadowCasting(false);
    }

    // The ground point that the top centre of a unit box at `centre` shades.
    static Vec3 ShadowPoint(const Vec3& centre) {
        const Vec3 top = centre + Vec3(0, 0.5f, 0);
        return top + kSunDirection * (top.y / -kSunDirection.y);
    }

    engine::Camera* camera = nullptr;
    engine::MeshRenderer* caster = nullptr;
};

TEST_F(PixelTest, SkyLitBoxAndShadowsOnlyFromCasters) {
    const engine::RgbaImage image = Shoot();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    const auto sky = image.At(270, 2);
    EXPECT_NEAR(sky.r, 115, 1);
    EXPECT_NEAR(sky.g, 179, 1);
    EXPECT_NEAR(sky.b, 242, 1);

    // The red box's top faces the sun: red, and brighter than its ambient light alone makes it.
    const auto top = PixelAt(image, *camera, {-2.0f, 1.0f, 0.0f});
    EXPECT_GT(top.r, 0.4f * 0.9f * 255.0f * 1.5f);
    EXPECT_GT(top.r, 3 * top.g);
    EXPECT_GT(top.r, 3 * top.b);

    const float lit = gltest::Luminance(PixelAt(image, *camera, {0.0f, 0.0f, -4.0f}));
    const float shadowed = gltest::Luminance(PixelAt(image, *camera, ShadowPoint({-2, 0.5f, 0})));
    const float besideNoShadow = gltest::Luminance(PixelAt(image, *camera, ShadowPoint({2, 0.5f, 0})));
    EXPECT_LT(shadowed, 0.75f * lit) << "the caster throws a shadow beside itself";
    EXPECT_NEAR(besideNoShadow, lit, 0.05f * lit) << "a renderer with shadows off throws none";
}

TEST_F(PixelTest, ShadowFollowsTheCastersFlag) {
    const Vec3 shadowPoint = ShadowPoint({-2, 0.5f, 0});
    const float before = gltest::Luminance(PixelAt(Shoot(), *camera, shadowPoint));
    caster->SetShadowCasting(false);
    const float after = gltest::Luminance(PixelAt(Shoot(), *camera, shadowPoint));
    EXPECT_GT(after, before / 0.75f);
}

}  // namespace
