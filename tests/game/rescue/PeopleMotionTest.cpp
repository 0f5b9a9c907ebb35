#include <gtest/gtest.h>

#include "engine/render/DrawnMotion.h"
#include "engine/render/FigurePose.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using engine::PoseMotion;

constexpr float kMotionStep = 0.02f;

// The motion a fleeing person's figure is drawn with, read without a renderer: what it waits,
// runs and falls with comes from the tags content puts on its animator states.
class PeopleMotionTest : public StageFixture {
protected:
    void Steps(int steps) { engine().RunFrames(steps, kMotionStep); }
    static engine::DrawnMotion Drawn(People& person) {
        return engine::FindDrawnMotion(
            *person.gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>());
    }
};

TEST_F(PeopleMotionTest, APersonWaitsThenRunsThenPlaysTheFallWhenOvertaken) {
    People& person = SpawnPerson(Vec3(1.0f, 0.0f, 10.0f));
    Steps(1);
    EXPECT_EQ(Drawn(person).motion, PoseMotion::Idle);
    person.StartEscape();
    Steps(1);
    EXPECT_EQ(Drawn(person).motion, PoseMotion::Run);

    MoveCraftTo(10.6f);
    Steps(1);
    ASSERT_EQ(person.state(), PeopleState::Falled);
    EXPECT_EQ(Drawn(person).motion, PoseMotion::Fall);
    Steps(10);  // 0.2 s into the 0.8 s fall
    const engine::DrawnMotion falling = Drawn(person);
    EXPECT_EQ(falling.motion, PoseMotion::Fall);
    EXPECT_NEAR(falling.phase, 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(falling.pulse, 1.0f);

    Steps(50);  // well past the fall's end: it holds its end, lying down
    const engine::DrawnMotion fallen = Drawn(person);
    EXPECT_EQ(fallen.motion, PoseMotion::Fall);
    EXPECT_FLOAT_EQ(fallen.phase, 1.0f);
}

TEST_F(PeopleMotionTest, AFallenFigureLiesLowerThanAStandingOne) {
    People& person = SpawnPerson(Vec3(1.0f, 0.0f, 10.0f));
    Steps(1);
    person.StartEscape();
    MoveCraftTo(10.6f);
    Steps(61);
    const engine::DrawnMotion fallen = Drawn(person);
    const engine::Bounds body =
        person.gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>()->mesh()->bounds();
    engine::FigureParts lying;
    engine::FigureParts standing;
    engine::PoseFigure(body, fallen.motion, fallen.phase, lying);
    engine::PoseFigure(body, PoseMotion::None, 0.0f, standing);
    const auto headHeight = [](const engine::FigureParts& parts) { return parts[1].local[3].y; };
    EXPECT_LT(headHeight(lying), headHeight(standing) - 0.5f * body.size().y);
}

}  // namespace
}  // namespace stagetest
