#include "engine/render/ShadowFit.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <cmath>

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kMapSize = 2048;
const Vec3 kLight = glm::normalize(Vec3(1.0f, -0.7f, -1.0f));

// A camera at eye looking 30 degrees down along +z, portrait 9:16, clip planes 0.3..1000.
Mat4 CameraViewProjection(const Vec3& eye) {
    const Mat4 placement =
        glm::translate(Mat4(1.0f), eye) * glm::rotate(Mat4(1.0f), glm::radians(30.0f), Vec3(1, 0, 0));
    return glm::perspectiveLH_NO(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 1000.0f) * glm::inverse(placement);
}

Vec3 Project(const Mat4& matrix, const Vec3& world) {
    const Vec4 clip = matrix * Vec4(world, 1.0f);
    return Vec3(clip) / clip.w;
}

TEST(ShadowFitTest, SliceEndsAtTheGivenDistances) {
    const Mat4 straight = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 1000.0f);
    const auto corners = engine::FrustumSlice(straight, 0.3f, 1000.0f, 2.0f, 40.0f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[i].z, 2.0f, 1e-3f);
    for (int i = 4; i < 8; ++i) EXPECT_NEAR(corners[i].z, 40.0f, 1e-2f);
    EXPECT_NEAR(corners[7].y, 40.0f * std::tan(glm::radians(30.0f)), 1e-2f);
}

TEST(ShadowFitTest, MapHoldsTheSliceAndTheCastersTowardsTheLight) {
    const Mat4 camera = CameraViewProjection({0, 6, -10});
    const auto slice = engine::FrustumSlice(camera, 0.3f, 1000.0f, 0.3f, 40.0f);
    // A tall tower outside the view, between the light and the slice.
    engine::Bounds casters;
    casters.Encapsulate({-30, 0, 20});
    casters.Encapsulate({-28, 60, 22});
    const Mat4 light = engine::FitDirectionalShadow(slice, kLight, casters, kMapSize);
    for (const Vec3& corner : slice) {
        const Vec3 p = Project(light, corner);
        EXPECT_LE(std::abs(p.x), 1.0f);
        EXPECT_LE(std::abs(p.y), 1.0f);
        EXPECT_LE(std::abs(p.z), 1.0f);
    }
    const Vec3 towerTop = Project(light, {-28, 60, 22});
    EXPECT_GE(towerTop.z, -1.0f);  // not cut off by the near plane
    EXPECT_LT(towerTop.z, Project(light, slice[0]).z);
}

TEST(ShadowFitTest, MovingTheCameraShiftsTheMapByWholeTexels) {
    const Vec3 probe(1.3f, 0.0f, 7.1f);
    engine::Bounds none;
    const auto fit = [&](const Vec3& eye) {
        return engine::FitDirectionalShadow(
            engine::FrustumSlice(CameraViewProjection(eye), 0.3f, 1000.0f, 0.3f, 40.0f), kLight, none,
            kMapSize);
    };
    const Mat4 before = fit({0, 6, -10});
    for (float step : {0.003f, 0.011f, 0.37f, 2.5f}) {
        const Mat4 after = fit({step, 6.0f, -10.0f + step * 2.0f});
        const Vec3 a = (Project(before, probe) * 0.5f + 0.5f) * static_cast<float>(kMapSize);
        const Vec3 b = (Project(after, probe) * 0.5f + 0.5f) * static_cast<float>(kMapSize);
        EXPECT_NEAR(std::remainder(a.x - b.x, 1.0f), 0.0f, 0.02f) << step;
        EXPECT_NEAR(std::remainder(a.y - b.y, 1.0f), 0.0f, 0.02f) << step;
    }
}

}  // namespace
