#include "engine/render/FigurePose.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ProceduralMesh.h"

using engine::FigureMesh;
using engine::FigureParts;
using engine::PoseMotion;
using engine::Vec3;
using engine::Vec4;

namespace {

TEST(PoseMotionTest, PhaseWrapsLoopsAndHoldsTheEndOfOthers) {
    EXPECT_FLOAT_EQ(engine::MotionPhase(2.25f, true), 0.25f);
    EXPECT_FLOAT_EQ(engine::MotionPhase(1.7f, false), 1.0f);
    EXPECT_FLOAT_EQ(engine::MotionPhase(0.4f, false), 0.4f);
    EXPECT_FLOAT_EQ(engine::MotionPhase(-3.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(engine::MotionPhase(std::nanf(""), true), 0.0f);

    EXPECT_FLOAT_EQ(engine::PulseScale(0.0f), 1.0f);
    EXPECT_NEAR(engine::PulseScale(1.0f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(engine::PulseScale(0.5f), engine::kPulseScale);
}

// A person's body: the default capsule, 1 wide and 2 high, feet at y = -1.
class FigureTest : public ::testing::Test {
protected:
    FigureParts Pose(PoseMotion motion, float phase) {
        FigureParts parts;
        engine::PoseFigure(body.bounds(), motion, phase, parts);
        return parts;
    }
    static Vec3 Apply(const engine::FigurePart& part, const Vec3& local) {
        return Vec3(part.local * Vec4(local, 1.0f));
    }
    // The far end of a limb (the unit capsule hangs from its top, y = 1, to its bottom, y = -1).
    static Vec3 LimbEnd(const engine::FigurePart& part) { return Apply(part, {0, -1, 0}); }

    engine::Mesh body = engine::MakeCapsule();
    engine::Mesh limb = engine::MakeCapsule();
    engine::Mesh head = engine::MakeSphere();
};

TEST_F(FigureTest, StandingFigureFillsTheBodyBounds) {
    const FigureParts parts = Pose(PoseMotion::None, 0.0f);
    EXPECT_EQ(parts[0].mesh, FigureMesh::Torso);
    EXPECT_EQ(parts[1].mesh, FigureMesh::Head);
    engine::Bounds outline;
    for (const auto& part : parts) {
        const engine::Mesh& mesh = part.mesh == FigureMesh::Head ? head : limb;  // the torso is a capsule too
        const engine::Bounds placed = mesh.bounds().Transformed(part.local);
        outline.Encapsulate(placed.min);
        outline.Encapsulate(placed.max);
    }
    EXPECT_NEAR(outline.min.y, -1.0f, 0.02f);  // feet on the ground
    EXPECT_NEAR(outline.max.y, 1.0f, 0.02f);   // head at the top
    EXPECT_LT(outline.max.x, 0.7f);            // arms only a little outside the body
    EXPECT_GT(outline.min.x, -0.7f);
}

TEST_F(FigureTest, RunningSwingsLegsAndArmsInOpposition) {
    for (float phase : {0.25f, 0.75f}) {
        const FigureParts parts = Pose(PoseMotion::Run, phase);
        const float leftFoot = LimbEnd(parts[2]).z;
        const float rightFoot = LimbEnd(parts[3]).z;
        const float leftHand = LimbEnd(parts[4]).z;
        const float rightHand = LimbEnd(parts[5]).z;
        const float sign = phase < 0.5f ? 1.0f : -1.0f;
        EXPECT_GT(sign * (rightFoot - leftFoot), 0.3f) << phase;
        EXPECT_GT(sign * (leftHand - rightHand), 0.2f) << phase;  // each arm against its leg
    }
}

TEST_F(FigureTest, FallingTipsForwardAndEndsLyingOnTheGround) {
    const Vec3 standingHead = Apply(Pose(PoseMotion::Fall, 0.0f)[1], Vec3(0));
    const Vec3 lyingHead = Apply(Pose(PoseMotion::Fall, 1.0f)[1], Vec3(0));
    EXPECT_GT(standingHead.y, 0.7f);
    EXPECT_LT(lyingHead.y, -0.5f);                                            // near the ground
    EXPECT_GT(lyingHead.z, 1.2f);                                             // ahead, where the body fell
    EXPECT_GT(Apply(Pose(PoseMotion::Fall, 1.0f)[0], {0, -1, 0}).y, -1.05f);  // not sunk into it
    // Halfway it is still on its way down.
    const Vec3 halfway = Apply(Pose(PoseMotion::Fall, 0.5f)[1], Vec3(0));
    EXPECT_GT(halfway.y, lyingHead.y);
    EXPECT_LT(halfway.y, standingHead.y);
}

TEST_F(FigureTest, AttackLungesForwardWithRaisedArms) {
    const FigureParts rest = Pose(PoseMotion::Attack, 0.0f);
    const FigureParts lunge = Pose(PoseMotion::Attack, 0.5f);
    EXPECT_GT(Apply(lunge[0], Vec3(0)).z, Apply(rest[0], Vec3(0)).z + 0.2f);
    EXPECT_GT(LimbEnd(lunge[4]).z, LimbEnd(rest[4]).z + 0.3f);
    EXPECT_GT(LimbEnd(lunge[4]).y, LimbEnd(rest[4]).y);
}

}  // namespace
