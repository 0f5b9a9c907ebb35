#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

constexpr Vec2 kPress{100.0f, 480.0f};

class PlayerMotionTest : public CraftFixture {
protected:
    // Frames of half a physics step: they alternate between a frame with one step and one without.
    void HalfFrame() { engine().Frame(0.5f * kStep); }
    // Runs half frames until the next one will run a physics step first.
    void AlignBeforeStep() {
        do {
            HalfFrame();
        } while (engine().time().fixedStepsThisFrame != 0);
    }
    float CraftX(MainGamePlayer& player) { return player.transform().position().x; }
};

// The fixture's screen is 540 x 960: one pixel is two reference units of the 1080 x 1920 canvas.
TEST_F(PlayerMotionTest, AFastDragIsFlownTenPerStepAndWhatTheLimitCutsOffIsCarried) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f));
    engine::Rigidbody& body = BodyOf(player);
    input().PointerDown(kPress);
    Steps(1);
    input().PointerMove(kPress + Vec2(100.0f, 7.0f));
    Steps(1);  // the step runs before the frame's input: the drag waits for the next step
    EXPECT_THAT(keyValues, testing::ElementsAre(200.0f));
    EXPECT_FLOAT_EQ(player.speed().x, 40.0f);  // 200 / 5, all still to be flown
    EXPECT_NEAR(CraftX(player), 0.0f, 1e-5f);

    std::vector<float> sideways;
    for (int step = 0; step < 5; ++step) {
        Steps(1);
        sideways.push_back(body.velocity().x);
    }
    // 10 × 500 × 0.02 for four steps, then nothing is left.
    EXPECT_THAT(sideways,
                testing::Pointwise(testing::FloatNear(1e-3f), std::vector<float>{100, 100, 100, 100, 0}));
    EXPECT_NEAR(CraftX(player), 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(player.speed().x, 0.0f);
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f);  // the forward speed: 500 × 0.02
}

TEST_F(PlayerMotionTest, DragsBetweenTwoStepsAddUp) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f));
    engine::Rigidbody& body = BodyOf(player);
    input().PointerDown(kPress);
    AlignBeforeStep();
    input().PointerMove(kPress + Vec2(10.0f, 0.0f));
    HalfFrame();  // a step, then the first drag
    ASSERT_EQ(engine().time().fixedStepsThisFrame, 1);
    input().PointerMove(kPress + Vec2(15.0f, 0.0f));
    HalfFrame();  // no step, the second drag
    ASSERT_EQ(engine().time().fixedStepsThisFrame, 0);
    EXPECT_THAT(keyValues, testing::ElementsAre(20.0f, 10.0f));
    const float before = CraftX(player);
    HalfFrame();
    ASSERT_EQ(engine().time().fixedStepsThisFrame, 1);
    EXPECT_NEAR(body.velocity().x, 60.0f, 1e-3f);  // (20 + 10) / 5 × 500 × 0.02
    EXPECT_NEAR(CraftX(player) - before, 1.2f, 1e-4f);
}

TEST_F(PlayerMotionTest, LiftingThePointerKeepsTheDragMadeBeforeIt) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f));
    engine::Rigidbody& body = BodyOf(player);
    input().PointerDown(kPress);
    AlignBeforeStep();
    input().PointerMove(kPress + Vec2(10.0f, 0.0f));
    HalfFrame();
    input().PointerUp(kPress + Vec2(10.0f, 0.0f));
    HalfFrame();
    EXPECT_THAT(keyValues, testing::ElementsAre(20.0f, 0.0f));
    HalfFrame();
    ASSERT_EQ(engine().time().fixedStepsThisFrame, 1);
    EXPECT_NEAR(body.velocity().x, 40.0f, 1e-3f);  // 20 / 5 × 500 × 0.02
    HalfFrame();
    HalfFrame();
    ASSERT_EQ(engine().time().fixedStepsThisFrame, 1);
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-5f);
}

struct SteeringCase {
    float movement;  // reference units
    float xAxis;
    float firstStep;  // steering flown in the next step
    float carried;    // steering left for the steps after it
};

class SteeringLimitTest : public PlayerMotionTest, public testing::WithParamInterface<SteeringCase> {};

TEST_P(SteeringLimitTest, EachStepFliesTheSteeringWithinTenAndCarriesTheRest) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f), GetParam().xAxis);
    player.SetSpeed(GetParam().movement);
    Steps(1);
    EXPECT_NEAR(BodyOf(player).velocity().x, GetParam().firstStep * 500.0f * kStep, 1e-3f);
    EXPECT_FLOAT_EQ(player.speed().x, GetParam().carried);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteeringLimitTest,
    testing::Values(SteeringCase{100.0f, 5.0f, 10.0f, 10.0f}, SteeringCase{-100.0f, 5.0f, -10.0f, -10.0f},
                    SteeringCase{50.0f, 5.0f, 10.0f, 0.0f}, SteeringCase{25.0f, 5.0f, 5.0f, 0.0f},
                    SteeringCase{-7.5f, 5.0f, -1.5f, 0.0f}, SteeringCase{150.0f, 300.0f, 0.5f, 0.0f},
                    SteeringCase{0.0f, 5.0f, 0.0f, 0.0f},
                    // a zero sensitivity steers nowhere rather than endlessly
                    SteeringCase{40.0f, 0.0f, 0.0f, 0.0f}, SteeringCase{0.0f, 0.0f, 0.0f, 0.0f}));

TEST_F(PlayerMotionTest, ADragTheOtherWayCancelsSteeringStillToBeFlown) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f));
    player.SetSpeed(150.0f);  // 30: three steps' worth
    Steps(1);
    player.SetSpeed(-100.0f);  // 20 left, 20 back: nothing
    Steps(2);
    EXPECT_NEAR(BodyOf(player).velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(CraftX(player), 2.0f, 1e-3f);
}

TEST_F(PlayerMotionTest, SteeringWaitsForPlay) {
    MainGamePlayer& player = SpawnCraft(Vec3(0.0f, 3.0f, 0.0f));
    player.SetSpeed(50.0f);
    Steps(3);
    EXPECT_EQ(player.state(), PlayerState::BeforeStart);
    EXPECT_NEAR(CraftX(player), 0.0f, 1e-5f);
    EXPECT_NEAR(player.transform().position().z, 0.0f, 1e-5f);
}

TEST_F(PlayerMotionTest, InitTakesTheTuningAndPublishesTheCraft) {
    WriteTuning(12, 300.0f, 100.0f);
    MainGamePlayer& player = SpawnCraft();
    EXPECT_FLOAT_EQ(MainGamePlayer::s_xAxis, 12.0f);
    EXPECT_FLOAT_EQ(MainGamePlayer::s_ySpeed, 300.0f);
    EXPECT_EQ(WorkMainGame::s_playerTransform.get(), &player.transform());
    EXPECT_FLOAT_EQ(player.destinationY(), 3.0f);
    player.StartPlay();
    EXPECT_EQ(player.state(), PlayerState::Play);
    EXPECT_FLOAT_EQ(player.destinationY(), 1.5f);
    Steps(1);
    EXPECT_NEAR(BodyOf(player).velocity().z, 6.0f, 1e-4f);  // 300 × 0.02 units per second
}

struct HeightCase {
    const char* name;
    float start;
    float destination;
    std::vector<float> heights;  // after each step
};

class HeightApproachTest : public PlayerMotionTest, public testing::WithParamInterface<HeightCase> {};

TEST_P(HeightApproachTest, ApproachesAThirdOfTheGapWithinTheStepLimits) {
    const HeightCase& c = GetParam();
    WriteTuning(5, 0.0f, 100.0f);  // no forward motion
    MainGamePlayer& player = SpawnCraft(Vec3(0.0f, c.start, 0.0f));
    WorkMainGame::s_rescueNum = static_cast<int32_t>((c.destination - 1.5f) / 0.5f);
    player.StartPlay();
    ASSERT_FLOAT_EQ(player.destinationY(), c.destination);
    for (float expected : c.heights) {
        Steps(1);
        EXPECT_NEAR(player.transform().position().y, expected, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeightApproachTest,
    testing::Values(
        // sinks at most 0.18 per step, then a third of the gap
        HeightCase{"Sinks", 3.0f, 1.5f, {2.82f, 2.64f, 2.46f, 2.28f, 2.1f, 1.92f, 1.78f, 1.68667f}},
        // climbs at most 0.05 per step, then a third of the gap
        HeightCase{"Climbs", 1.5f, 2.0f, {1.55f, 1.6f, 1.65f, 1.7f, 1.75f, 1.8f, 1.85f, 1.9f, 1.93333f}},
        // within 0.01 it stays put
        HeightCase{"Settled", 2.009f, 2.0f, {2.009f, 2.009f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMotionTest, HeightSettlesWithinTheTolerance) {
    WriteTuning(5, 0.0f, 100.0f);
    MainGamePlayer& player = SpawnCraft(Vec3(0.0f, 1.5f, 0.0f));
    StepSeconds(3.0f);  // before play the target is the start height 3
    EXPECT_NEAR(player.transform().position().y, 3.0f, 0.01f);
    EXPECT_LT(std::fabs(player.transform().position().y - 3.0f), 0.0101f);
}

}  // namespace
}  // namespace crafttest
