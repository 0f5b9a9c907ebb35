/*
 * Measures how the chain's links move under the craft: straight below the anchor in steady flight,
 * trailing and swinging after a sideways jump, and straight again after a placement. Only x may
 * swing, while heights and z stay tied to the anchor. Links are read from the static list in
 * WorkMainGame after each step, and people are compared with the links of that same step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/rescue/RigLinkFollow.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

class RigLinkFollowTest : public CraftFixture {
protected:
    static Vec3 Link(size_t i) { return WorkMainGame::s_simulationMeshs()[i]->transform().position(); }
    static size_t Links() { return WorkMainGame::s_simulationMeshs().size(); }
    static Vec3 Anchor(MainGamePlayer& player) { return RigOf(player).transform().position(); }
    // How far the chain is from hanging straight below the anchor, at its worst link.
    static float Deviation(MainGamePlayer& player) {
        // The largest distance is taken and not an average, so a single link out of line is enough
        // to raise it.
        float worst = 0.0f;
        for (size_t i = 0; i < Links(); ++i) {
            // The same layout as at rest: link i belongs 1.3 + 0.5 * i below the anchor, for
            // example 2.3 for link 2.
            const Vec3 straight = Anchor(player) - Vec3(0.0f, 1.3f + 0.5f * static_cast<float>(i), 0.0f);
            worst = std::max(worst, glm::distance(Link(i), straight));
        }
        return worst;
    }
    // Whatever the swing, the heights and the forward position follow the craft exactly.
    static void ExpectHeightsAndLevel(MainGamePlayer& player) {
        const Vec3 anchor = Anchor(player);
        for (size_t i = 0; i < Links(); ++i) {
            EXPECT_NEAR(Link(i).y, anchor.y - 1.3f - 0.5f * static_cast<float>(i), 1e-3f) << "link " << i;
            EXPECT_NEAR(Link(i).z, anchor.z, 1e-3f) << "link " << i;
        }
    }
    // One sideways jump of steering 10: 2 units in one step at speed factor 500.
    void Jump(MainGamePlayer& player) {
        player.SetSpeed(10.0f * MainGamePlayer::s_xAxis);
        Steps(1);
    }
};

TEST_F(RigLinkFollowTest, ASteadyFlightLeavesTheChainHangingStraight) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StepSeconds(3.0f);
    EXPECT_GT(player.transform().position().z, 25.0f);
    EXPECT_EQ(Links(), static_cast<size_t>(content::kLinkCount));
    EXPECT_LT(Deviation(player), 1e-3f);
    ExpectHeightsAndLevel(player);
}

TEST_F(RigLinkFollowTest, ASidewaysJumpLeavesTheChainTrailingThenItSwingsBackStraight) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StepSeconds(1.0f);
    Jump(player);
    Steps(1);
    const float craftX = player.transform().position().x;
    ASSERT_NEAR(craftX, 2.0f, 1e-3f);
    // Every link trails behind the one above it, the lower ones further.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_LT(Link(i).x, craftX - 0.3f) << "link " << i;
        if (i > 0) {
            EXPECT_LE(Link(i).x, Link(i - 1).x) << "link " << i;
        }
    }
    ExpectHeightsAndLevel(player);
    // It swings: the chain's top comes past the craft's line before it settles.
    float overshoot = -1.0f;
    // Keeps the furthest point that link 2 reaches beyond the craft's x during 3 s. A value above
    // zero means that it crossed the line and did not just creep back to it.
    for (int step = 0; step < 150; ++step) {
        Steps(1);
        overshoot = std::max(overshoot, Link(2).x - player.transform().position().x);
    }
    EXPECT_GT(overshoot, 0.01f);
    StepSeconds(20.0f);
    // Looser than the 0.001 used for steady flight, because the swing dies away gradually.
    EXPECT_LT(Deviation(player), 0.05f);
    ExpectHeightsAndLevel(player);
}

TEST_F(RigLinkFollowTest, HangingPeopleStandOnTheLinksOfTheSameStep) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    for (int i = 0; i < 4; ++i) player.RescuePeople();
    StepSeconds(0.5f);
    Jump(player);
    // Compared at every step while the chain swings, since that is when a person placed before the
    // links moved would show up one step behind.
    for (int step = 0; step < 30; ++step) {
        Steps(1);
        const auto& chain = RigOf(player).rescuePeoples();
        for (size_t i = 0; i < chain.size(); ++i) {
            const Vec3 at = chain[i]->transform().position();
            EXPECT_NEAR(at.x, Link(i).x, 1e-4f) << "person " << i << " at step " << step;
            EXPECT_NEAR(at.y, Link(i).y, 1e-4f) << "person " << i << " at step " << step;
            EXPECT_NEAR(at.z, player.transform().position().z, 1e-4f);
        }
    }
}

TEST_F(RigLinkFollowTest, APlacementLaysTheChainOutStraightAgain) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StepSeconds(0.5f);
    Jump(player);
    Steps(2);
    // The chain must be clearly bent first, or the check after the placement would prove nothing.
    ASSERT_GT(Deviation(player), 0.5f);
    // Writing the position directly moves the craft far in one go. The chain must be laid out anew
    // at the new place and not swing after it.
    player.transform().SetPosition(Vec3(-3.0f, 4.0f, 80.0f));
    Steps(1);
    EXPECT_LT(Deviation(player), 1e-3f);
}

}  // namespace
}  // namespace crafttest
