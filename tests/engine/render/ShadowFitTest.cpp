/*
 * Tests how a directional shadow map is fitted to the part of the view it serves. FrustumSlice
 * cuts the camera's view between two distances into eight corners, and FitDirectionalShadow turns
 * these, the light direction, the casters' bounds and the map size into a matrix and a width and
 * height. The tests project known points through that matrix to see that the slice and the casters
 * fit, that the texel grid stays put when the camera moves, and that limiting the heights makes
 * the map smaller without shifting its texels.
 */
#include "engine/render/ShadowFit.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <cmath>
#include <utility>
#include <vector>

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kMapSize = 2048;
// The way the light travels, not the way to the lamp: it comes from high up at negative x and
// positive z.
const Vec3 kLight = glm::normalize(Vec3(1.0f, -0.7f, -1.0f));

// A camera at eye looking 30 degrees down along +z, portrait 9:16, clip planes 0.3..1000.
Mat4 CameraViewProjection(const Vec3& eye) {
    // Places the camera in the world; its inverse is the view matrix. In this left-handed setup a
    // positive turn about x tips the forward axis +z downwards.
    const Mat4 placement =
        glm::translate(Mat4(1.0f), eye) * glm::rotate(Mat4(1.0f), glm::radians(30.0f), Vec3(1, 0, 0));
    return glm::perspectiveLH_NO(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 1000.0f) * glm::inverse(placement);
}

Vec3 Project(const Mat4& matrix, const Vec3& world) {
    const Vec4 clip = matrix * Vec4(world, 1.0f);
    return Vec3(clip) / clip.w;
}

TEST(ShadowFitTest, SliceEndsAtTheGivenDistances) {
    // No view matrix, so world space is camera space and a corner's z is its distance from the
    // camera.
    const Mat4 straight = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 1000.0f);
    const auto corners = engine::FrustumSlice(straight, 0.3f, 1000.0f, 2.0f, 40.0f);
    // The order matters to callers: the four near corners come first, then the four far ones.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[i].z, 2.0f, 1e-3f);
    for (int i = 4; i < 8; ++i) EXPECT_NEAR(corners[i].z, 40.0f, 1e-2f);
    // Half of the 60 degree field of view at distance 40: 40 * tan(30°), about 23.09, positive
    // because corner 7 is at the top.
    EXPECT_NEAR(corners[7].y, 40.0f * std::tan(glm::radians(30.0f)), 1e-2f);
}

TEST(ShadowFitTest, MapHoldsTheSliceAndTheCastersTowardsTheLight) {
    const Mat4 camera = CameraViewProjection({0, 6, -10});
    const auto slice = engine::FrustumSlice(camera, 0.3f, 1000.0f, 0.3f, 40.0f);
    // A tall tower outside the view, between the light and the slice.
    engine::Bounds casters;
    casters.Encapsulate({-30, 0, 20});
    casters.Encapsulate({-28, 60, 22});
    const Mat4 light = engine::FitDirectionalShadow(slice, kLight, casters, kMapSize).viewProjection;
    for (const Vec3& corner : slice) {
        const Vec3 p = Project(light, corner);
        EXPECT_LE(std::abs(p.x), 1.0f);
        EXPECT_LE(std::abs(p.y), 1.0f);
        EXPECT_LE(std::abs(p.z), 1.0f);
    }
    const Vec3 towerTop = Project(light, {-28, 60, 22});
    EXPECT_GE(towerTop.z, -1.0f);  // not cut off by the near plane
    // Depth grows along the light, so the tower, being nearer to its source, must get a smaller
    // depth than the slice, or it could cast no shadow on it.
    EXPECT_LT(towerTop.z, Project(light, slice[0]).z);
}

TEST(ShadowFitTest, MovingTheCameraShiftsTheMapByWholeTexels) {
    const Vec3 probe(1.3f, 0.0f, 7.1f);
    engine::Bounds none;
    const auto fit = [&](const Vec3& eye) {
        return engine::FitDirectionalShadow(
                   engine::FrustumSlice(CameraViewProjection(eye), 0.3f, 1000.0f, 0.3f, 40.0f), kLight, none,
                   kMapSize)
            .viewProjection;
    };
    const Mat4 before = fit({0, 6, -10});
    // From tiny shifts to large ones, along x and z at once, so that both axes of the map have to
    // snap.
    for (float step : {0.003f, 0.011f, 0.37f, 2.5f}) {
        const Mat4 after = fit({step, 6.0f, -10.0f + step * 2.0f});
        const Vec3 a = (Project(before, probe) * 0.5f + 0.5f) * static_cast<float>(kMapSize);
        const Vec3 b = (Project(after, probe) * 0.5f + 0.5f) * static_cast<float>(kMapSize);
        // The remainder lies between -0.5 and 0.5, so a shift of 2.99 texels gives -0.01 and
        // passes like 3.01; fmod would give 0.99 for the former. A fraction left over would make
        // shadow edges shimmer as the camera moves.
        EXPECT_NEAR(std::remainder(a.x - b.x, 1.0f), 0.0f, 0.02f) << step;
        EXPECT_NEAR(std::remainder(a.y - b.y, 1.0f), 0.0f, 0.02f) << step;
    }
}

TEST(ShadowFitTest, OnlyTheShadedHeightsKeepTheirTexelsAsSharpAndInPlace) {
    const auto slice = engine::FrustumSlice(CameraViewProjection({0, 9, -16}), 0.3f, 1000.0f, 0.3f, 35.0f);
    engine::Bounds casters;
    casters.Encapsulate({-3, 0, 0});
    casters.Encapsulate({3, 5, 30});
    const engine::ShadowMapFit whole = engine::FitDirectionalShadow(slice, kLight, casters, kMapSize);
    const engine::ShadowMapFit shaded =
        engine::FitDirectionalShadow(slice, kLight, casters, kMapSize, engine::Vec2(-1.0f, 5.0f), 64);
    EXPECT_EQ(whole.width, kMapSize);
    EXPECT_EQ(whole.height, kMapSize);
    // Fewer than three quarters of the square's 4,194,304 texels: the limit on heights has to save
    // something.
    EXPECT_LT(static_cast<long>(shaded.width) * shaded.height,
              static_cast<long>(kMapSize) * kMapSize * 3 / 4);
    EXPECT_EQ(shaded.width % 64, 0);
    EXPECT_EQ(shaded.height % 64, 0);
    // Every point of the view between those heights is on the map, on the same texel of the
    // same grid as in the whole square.
    const auto texelOf = [](const engine::ShadowMapFit& fit, const Vec3& point) {
        // Scales by the fit's own width and height, since the smaller map need not be square.
        const Vec3 p = Project(fit.viewProjection, point);
        return engine::Vec2((p.x * 0.5f + 0.5f) * static_cast<float>(fit.width),
                            (p.y * 0.5f + 0.5f) * static_cast<float>(fit.height));
    };
    const std::vector<Vec3> band = engine::SliceBetweenHeights(slice, -1.0f, 5.0f);
    // Also protects band[0] below, as the band is empty when the heights miss the view.
    ASSERT_GE(band.size(), 8u);
    // How far the smaller map is cut into the whole one, in texels. It must be a whole number and
    // the same at each point of the band; a different texel size would make it drift from point to
    // point.
    const engine::Vec2 offset = texelOf(whole, band[0]) - texelOf(shaded, band[0]);
    EXPECT_NEAR(std::remainder(offset.x, 1.0f), 0.0f, 0.02f);
    EXPECT_NEAR(std::remainder(offset.y, 1.0f), 0.0f, 0.02f);
    for (const Vec3& point : band) {
        EXPECT_GE(point.y, -1.0f - 1e-3f);
        EXPECT_LE(point.y, 5.0f + 1e-3f);
        const engine::Vec2 texel = texelOf(shaded, point);
        EXPECT_GE(texel.x, 0.0f);
        EXPECT_LE(texel.x, static_cast<float>(shaded.width));
        EXPECT_GE(texel.y, 0.0f);
        EXPECT_LE(texel.y, static_cast<float>(shaded.height));
        const engine::Vec2 moved = texelOf(whole, point) - texel;
        EXPECT_NEAR(moved.x, offset.x, 0.02f);
        EXPECT_NEAR(moved.y, offset.y, 0.02f);
    }
}

TEST(ShadowFitTest, HeightsThatMissTheViewOrALightFromBelowKeepTheWholeSquare) {
    const auto slice = engine::FrustumSlice(CameraViewProjection({0, 9, -16}), 0.3f, 1000.0f, 0.3f, 35.0f);
    engine::Bounds casters;
    casters.Encapsulate({0, 0, 0});
    casters.Encapsulate({1, 1, 1});
    // The camera sits at height 9, and its upper edge is level, 30 degrees down plus half of 60
    // up, so the view holds nothing near 500.
    EXPECT_TRUE(engine::SliceBetweenHeights(slice, 500.0f, 600.0f).empty());
    // Heights given upside down count as an empty band.
    EXPECT_TRUE(engine::SliceBetweenHeights(slice, 5.0f, 1.0f).empty());
    // One cause at a time: the first pair has the usual light with heights out of view, the second
    // has heights that meet the view with the light turned to shine upwards.
    for (const auto& [light, heights] :
         {std::pair{kLight, engine::Vec2(500.0f, 600.0f)}, std::pair{-kLight, engine::Vec2(-1.0f, 5.0f)}}) {
        const engine::ShadowMapFit fit =
            engine::FitDirectionalShadow(slice, light, casters, kMapSize, heights, 64);
        EXPECT_EQ(fit.width, kMapSize);
        EXPECT_EQ(fit.height, kMapSize);
    }
}

}  // namespace
