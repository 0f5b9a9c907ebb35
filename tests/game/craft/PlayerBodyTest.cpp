/*
 * Checks the craft's visible bodies: how steering becomes a bank angle, how gates change the level
 * shown, when rotors spin, and how storing a person plays its animation. The bank is tested twice,
 * by feeding a body directly and by steering a flying craft through whole frames, and the same
 * input must give the same angles on both paths. Tests take the body manager from the craft and
 * step at least one frame before they look at the shown body.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using Zephra::MainGamePlayerBody;
using Zephra::MainGamePlayerBodyManager;
using PlayerType = Zephra::MainGameDefine::PlayerType;

// The bank about the forward axis, as a signed angle: the body's local rotation is (10, 0, -bank).
float BankOf(const MainGamePlayerBody& body) {
    // Euler angles are read back from 0 to 360, so a negative angle has to be unwrapped. A bank of
    // 8 is held as z -8, reads as 352, becomes -8 after subtracting 360, and the final sign change
    // gives 8 again.
    float z = body.transform().localEulerAngles().z;
    return -(z > 180.0f ? z - 360.0f : z);
}

// The two lists run in parallel: banks[i] is the angle expected right after inputs[i] has been fed
// in.
struct BankCase {
    const char* name;
    std::vector<float> inputs;
    std::vector<float> banks;
};

class PlayerBodyTest : public CraftFixture {
protected:
    MainGamePlayerBody& ShownBody(MainGamePlayer& player) { return *BodiesOf(player).shownBody(); }
    // Includes inactive objects, because only one of the three bodies is shown at a time. The
    // result is in level order, LV1 first, and the tests index it by level.
    std::vector<MainGamePlayerBody*> Levels(MainGamePlayer& player) {
        return player.gameObject().GetComponentsInChildren<MainGamePlayerBody>(true);
    }
};

class BankTest : public PlayerBodyTest, public testing::WithParamInterface<BankCase> {};

TEST_P(BankTest, BankIsTheWeightedHistoryOverFiveWithinTenDegrees) {
    MainGamePlayer& player = SpawnCraft();
    Steps(1);
    MainGamePlayerBody& body = ShownBody(player);
    // The loop indexes both lists by the length of inputs, so a shorter banks list would be read
    // past its end.
    ASSERT_EQ(GetParam().inputs.size(), GetParam().banks.size());
    for (size_t i = 0; i < GetParam().inputs.size(); ++i) {
        // No frame passes between the calls, so the history moves on once per SetRotate and not
        // with time.
        body.SetRotate(GetParam().inputs[i]);
        EXPECT_NEAR(BankOf(body), GetParam().banks[i], 1e-3f) << "after input " << i;
        EXPECT_NEAR(body.transform().localEulerAngles().x, MainGamePlayerBody::kPitch, 1e-3f);
    }
}

// The limit acts on the result, not on the stored history. In OneFullStep the fifth value is still
// 150 * 0.6 / 5 = 18, shown as 10, and the sixth drops straight to 0 because the input has left
// the five places. In SteadyInput the weights add up to 4, so a constant 5 settles at 5 * 4 / 5 =
// 4 and stays there.
INSTANTIATE_TEST_SUITE_P(
    Cases, BankTest,
    testing::Values(
        // one step of steering 10 (input 150): a = 30, 27, 24, 21, 18, each limited, then level
        BankCase{"OneFullStep", {150, 0, 0, 0, 0, 0, 0}, {10, 10, 10, 10, 10, 0, 0}},
        // below the limit the weights 1, 0.9, 0.8, 0.7, 0.6 and the division by five show
        BankCase{"OneSmallStep", {40, 0, 0, 0, 0, 0}, {8, 7.2f, 6.4f, 5.6f, 4.8f, 0}},
        BankCase{"SteadyInput", {5, 5, 5, 5, 5, 5}, {1, 1.9f, 2.7f, 3.4f, 4, 4}},
        // a steady steering value 1 (input 15) gives 12 once the history is full, limited to 10
        BankCase{"SteadyFull", {15, 15, 15, 15, 15}, {3, 5.7f, 8.1f, 10, 10}},
        BankCase{"Left", {-40, 0}, {-8, -7.2f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerBodyTest, TheCraftBanksItsBodyFromTheStepsSteering) {
    // With an axis of 15, a drag of 150 gives a steering value of 150 / 15 = 10, and the bank
    // input is that value times 15, again 150. The drag counts for one step and the next six feed
    // in zero, so the angles must equal those of the OneFullStep case.
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f), 15.0f);
    Steps(1);
    player.SetSpeed(150.0f);  // steering 10 for one step, bank input 150
    std::vector<float> banks;
    for (int i = 0; i < 7; ++i) {
        Steps(1);
        banks.push_back(BankOf(ShownBody(player)));
    }
    EXPECT_THAT(banks,
                testing::Pointwise(testing::FloatNear(1e-3f), std::vector<float>{10, 10, 10, 10, 10, 0, 0}));
}

TEST_F(PlayerBodyTest, ThreeGatesFromLV1ShowLV2ThenLV3ThenLV3) {
    MainGamePlayer& player = SpawnCraft();
    Steps(1);
    MainGamePlayerBodyManager& manager = BodiesOf(player);
    const std::vector<MainGamePlayerBody*> levels = Levels(player);
    ASSERT_EQ(levels.size(), 3u);
    auto shown = [&] {
        std::vector<bool> active;
        for (MainGamePlayerBody* body : levels) active.push_back(body->gameObject().activeSelf());
        return active;
    };
    EXPECT_EQ(manager.playerType(), PlayerType::LV1);
    EXPECT_THAT(shown(), testing::ElementsAre(true, false, false));
    // The third gate finds the craft already at its highest level, which must stay as it is rather
    // than run past the last body.
    const std::vector<PlayerType> expected{PlayerType::LV2, PlayerType::LV3, PlayerType::LV3};
    const std::vector<std::vector<bool>> visible{
        {false, true, false}, {false, false, true}, {false, false, true}};
    for (size_t gate = 0; gate < expected.size(); ++gate) {
        manager.PassingGimmickGate();
        EXPECT_EQ(manager.playerType(), expected[gate]) << "gate " << gate;
        EXPECT_EQ(shown(), visible[gate]) << "gate " << gate;
        // The enum value serves as the index into levels, so the player types must number from 0
        // in the order of the bodies.
        EXPECT_EQ(manager.shownBody(), levels[static_cast<size_t>(expected[gate])]);
    }
}

TEST_F(PlayerBodyTest, RotorsSpinFromTheFirstShowingUntilStopRoll) {
    MainGamePlayer& player = SpawnCraft();
    Steps(2);
    MainGamePlayerBodyManager& manager = BodiesOf(player);
    const std::vector<MainGamePlayerBody*> levels = Levels(player);
    EXPECT_EQ(levels[0]->spinningCount(), 2u);  // main and tail rotor
    EXPECT_EQ(levels[1]->spinningCount(), 0u);  // never shown yet
    engine::Transform& rotor = Child(levels[0]->gameObject(), "MainRotor").transform();
    const engine::Quat before = rotor.localRotation();
    Steps(3);
    // One rotation times the inverse of the other leaves the turn between them, and glm::angle
    // gives its size in radians. The check asks for more than 0.1, about 6 degrees, after three
    // steps.
    EXPECT_GT(glm::angle(before * glm::inverse(rotor.localRotation())), 0.1f);

    // Stopping must bring the count to zero at once, and the rotor must keep the angle it had
    // rather than return to rest.
    manager.StopRoll();
    EXPECT_EQ(levels[0]->spinningCount(), 0u);
    const engine::Quat stopped = rotor.localRotation();
    Steps(5);
    EXPECT_NEAR(glm::angle(stopped * glm::inverse(rotor.localRotation())), 0.0f, 1e-4f);

    // A level never shown before starts its own rotors (two main ones and a tail rotor).
    manager.PassingGimmickGate();
    Steps(1);
    EXPECT_EQ(levels[1]->spinningCount(), 3u);
    // Changing the level must not set the stopped rotors of the old body turning again.
    EXPECT_EQ(levels[0]->spinningCount(), 0u);
}

TEST_F(PlayerBodyTest, EveryLevelIsBiggerWithMoreRotorsAndANewBodyStartsLevel) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f));
    Steps(1);
    const std::vector<MainGamePlayerBody*> levels = Levels(player);
    ASSERT_EQ(levels.size(), 3u);
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GT(levels[i]->transform().localScale().x, levels[i - 1]->transform().localScale().x);
    }
    // Fills the history of the body shown now, so that the next body would appear tilted if the
    // history were handed over at the gate. Each body keeps its own.
    ShownBody(player).SetRotate(150.0f);
    BodiesOf(player).PassingGimmickGate();
    Steps(1);
    EXPECT_THAT(levels[1]->rotates(), testing::Each(0.0f));
    EXPECT_NEAR(BankOf(*levels[1]), 0.0f, 1e-3f);
    BodiesOf(player).PassingGimmickGate();
    Steps(1);
    EXPECT_EQ(levels[2]->spinningCount(), 5u);  // four main rotors and a tail rotor
}

TEST_F(PlayerBodyTest, EveryStoredPersonRestartsTheStoreAnimation) {
    MainGamePlayer& player = SpawnCraft();
    Steps(1);
    auto& animator = *player.GetComponent<engine::Animator>();
    const auto store = BodiesOf(player).callbackStorePeopleMethod();
    // The second call comes while the animation is partly played. It must put the time back to 0
    // immediately, with no step in between, so two people stored in quick succession each start
    // the animation from its beginning.
    store();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName(MainGamePlayerBodyManager::kStoreAnimation));
    Steps(5);
    const float partway = animator.GetCurrentStateInfo(0).normalizedTime;
    EXPECT_GT(partway, 0.0f);
    store();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName(MainGamePlayerBodyManager::kStoreAnimation));
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    // 25 steps of 0.02 s are half a second, so the animation has to finish within that time of its
    // restart.
    Steps(25);  // it ends and the craft flies on
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Fly"));
}

}  // namespace
}  // namespace crafttest
