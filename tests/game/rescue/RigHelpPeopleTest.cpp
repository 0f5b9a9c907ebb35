/*
 * Follows single people on the chain from the catch through hanging, rising into the craft and
 * dying. What happens to one person is checked together with its effect on the rig's list, the
 * static counters and the craft's target height, which is 1.5 plus 0.5 for each person in the
 * cases here. Contacts come from real physics: a fleeing person or an obstacle is put at the place
 * of a hanging person and steps are run. People are destroyed when stored, so a case that outlives
 * the storing holds an engine::Ref, which then tests false.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/rescue/MainGameRescueRope.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using HangingState = MainGameRigHelpPeople::State;

class RigHelpPeopleTest : public CraftFixture {
protected:
    MainGamePlayer& Craft(float height) {
        MainGamePlayer& player = CraftInPlay(Vec3(0.0f, height, 0.0f), 5.0f, 0.0f);
        Steps(2);
        return player;
    }
    void Catch(MainGamePlayer& player, int n) {
        for (int i = 0; i < n; ++i) player.RescuePeople();
    }
    static bool Visible(MainGameRigHelpPeople& people) {
        return people.gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>()->enabled();
    }
    static bool CutShown(MainGameRigHelpPeople& people) {
        // Most people have no visible cut, so the effect must be found even while its object is
        // inactive. That is what the true argument is for; the object's own active flag then gives
        // the answer.
        return people.gameObject()
            .GetComponentInChildren<engine::ParticleEffect>(true)
            ->gameObject()
            .activeSelf();
    }
    // The reference is good only until the person is stored and destroyed. An index past the end
    // of the chain is rejected by at().
    MainGameRigHelpPeople& Hanging(MainGamePlayer& player, size_t i) {
        return *RigOf(player).rescuePeoples().at(i);
    }
};

TEST_F(RigHelpPeopleTest, APersonCaughtBelowTheVisibleHeightShowsOnceItsLinkRises) {
    MainGamePlayer& player = Craft(1.5f);
    Catch(player, 3);  // the third hangs on link 2, 2.3 below the craft: below the ground
    // Three people give a target of 1.5 + 3 * 0.5 = 3.0, so the craft climbs and lifts the third
    // person into view.
    EXPECT_FLOAT_EQ(player.destinationY(), 3.0f);
    Steps(1);
    MainGameRigHelpPeople& third = Hanging(player, 2);
    EXPECT_TRUE(Visible(Hanging(player, 0)));
    EXPECT_FALSE(Visible(third));
    // Placement decides at the link's height; the craft's climb later in the same step lifts the
    // person by up to one climb step more before the frame is drawn.
    int steps = 0;
    // The limit of 200 steps, 4 s, ends the loop if the person is never shown; the height check
    // after it would then fail.
    while (!Visible(third) && steps < 200) {
        EXPECT_LT(third.transform().position().y,
                  MainGameRigHelpPeople::kVisibleHeight + MainGamePlayer::kClimbPerStep);
        Steps(1);
        ++steps;
    }
    // More than ten steps means that the person became visible through the climb and not simply at
    // the next placement.
    EXPECT_GT(steps, 10);
    EXPECT_GE(third.transform().position().y, MainGameRigHelpPeople::kVisibleHeight);
}

TEST_F(RigHelpPeopleTest, APersonStoredBeforeItWasShownRisesIntoTheCraftUnseen) {
    MainGamePlayer& player = Craft(1.5f);
    Catch(player, 3);
    Steps(1);
    const engine::Ref<MainGameRigHelpPeople> third = &Hanging(player, 2);
    ASSERT_FALSE(Visible(*third));
    RigOf(player).StorePeople(player.transform().position().y, nullptr);
    float highest = third->transform().position().y;
    // Three people arrive at steps 5, 8 and 11, so twelve steps are enough for whichever place in
    // the order this one has.
    for (int i = 0; i < 12; ++i) {
        Steps(1);
        if (!third) break;  // arrived and destroyed
        highest = std::max(highest, third->transform().position().y);
        EXPECT_FALSE(Visible(*third));
    }
    EXPECT_FALSE(third);
    EXPECT_GT(highest, 1.0f);  // it did rise
    EXPECT_EQ(WorkMainGame::s_storeNum, 3);
}

TEST_F(RigHelpPeopleTest, AFleeingPersonTouchedByTheChainIsCaughtAndLosesItsTag) {
    MainGamePlayer& player = Craft(3.0f);
    Catch(player, 1);
    StepSeconds(1.0f);  // the craft at 2, the person on link 0 at 0.7
    MainGameRigHelpPeople& first = Hanging(player, 0);
    // The rope above reaches down to the person too; only the chain may catch it here.
    auto* rope = player.gameObject().GetComponentInChildren<Zephra::MainGameRescueRope>();
    ASSERT_NE(rope, nullptr);
    rope->GetComponent<engine::Collider>()->SetEnabled(false);
    People& fleeing = SpawnPerson(first.transform().position() * Vec3(1.0f, 0.0f, 1.0f));
    Steps(2);
    EXPECT_EQ(fleeing.state(), People::State::BeRescued);
    // The tag tells the two ways of catching apart: the chain clears it, while a catch by the rope
    // leaves "HelpPeople" in place.
    EXPECT_EQ(fleeing.gameObject().tag(), "Untagged");
    EXPECT_EQ(WorkMainGame::s_rescueNum, 2);
    EXPECT_EQ(RigOf(player).rescuePeoples().size(), 2u);
    EXPECT_FLOAT_EQ(player.destinationY(), 2.5f);
}

TEST_F(RigHelpPeopleTest, AnObstacleTouchingTheFourthOfSixKillsFourToSix) {
    // 4.5 is the target height for six people (1.5 + 6 * 0.5), so the craft stays level and the
    // heights measured below still hold when the bar arrives.
    MainGamePlayer& player = Craft(4.5f);
    Catch(player, 6);
    StepSeconds(1.0f);
    ASSERT_NEAR(player.transform().position().y, 4.5f, 0.011f);
    const std::vector<engine::Ref<MainGameRigHelpPeople>> chain = RigOf(player).rescuePeoples();
    const Vec3 fourth = chain[3]->transform().position();
    // A bar only the fourth person's height reaches (its neighbours hang 0.5 above and below).
    engine::GameObject& obstacle = Place(content::kObstacleTemplate, Vec3(fourth.x, 0.0f, fourth.z + 3.0f));
    auto& box = *obstacle.GetComponent<engine::BoxCollider>();
    box.SetCenter(Vec3(0.0f, fourth.y, 0.0f));
    box.SetSize(Vec3(3.0f, 0.2f, 1.0f));
    Steps(1);
    obstacle.transform().SetPosition(Vec3(fourth.x, 0.0f, fourth.z));
    Steps(1);
    // The box is switched off by the hit, so the same obstacle cannot strike the chain again.
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(WorkMainGame::s_rescueNum, 3);
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i]->state(), i < 3 ? HangingState::Hanging : HangingState::Dead) << "person " << i;
        // Only the person who was touched shows the cut; the two below die with it but without the
        // effect.
        EXPECT_EQ(CutShown(*chain[i]), i == 3) << "person " << i;
    }
    EXPECT_EQ(player.state(), PlayerState::Play);
    // The target height does not follow the loss at once. The change is pending first, and 0.42 s
    // later it is 1.5 + 3 * 0.5 = 3.0 for the three who are left.
    EXPECT_TRUE(player.heightChangePending());
    StepSeconds(0.42f);
    EXPECT_FLOAT_EQ(player.destinationY(), 3.0f);
}

TEST_F(RigHelpPeopleTest, ADeadPersonNoLongerReactsAndIsNoLongerPlaced) {
    MainGamePlayer& player = Craft(6.0f);
    Catch(player, 2);
    Steps(2);
    MainGameRigHelpPeople& second = Hanging(player, 1);
    // Called on the person directly and not through the rig's DeadPeople, so this person also
    // stays in the rig's list.
    second.Dead(cadaverParent);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 2);  // Dead alone leaves the count to the rig
    const Vec3 at = second.transform().position();
    second.SetPosition(at + Vec3(3.0f, 3.0f, 3.0f), at);
    EXPECT_NEAR(glm::distance(second.transform().position(), at), 0.0f, 1e-5f);
    // Off to the side of the chain, a fleeing person right below the body, which falls onto it.
    second.transform().SetPosition(at + Vec3(3.0f, 0.0f, 0.0f));
    People& fleeing = SpawnPerson(Vec3(at.x + 3.0f, 0.0f, at.z));
    // Counts contacts to prove that the body really reached the fleeing person. Without it, a body
    // that missed would leave the same unchanged state.
    const ContactCounter& touches = fleeing.gameObject().AddComponent<ContactCounter>();
    StepSeconds(1.0f);
    EXPECT_GT(touches.contacts, 0);
    EXPECT_EQ(fleeing.state(), People::State::Before);
    EXPECT_EQ(RigOf(player).rescuePeoples().size(), 2u);
}

TEST_F(RigHelpPeopleTest, APersonKilledOnTheWayUpIsNotCountedAsStored) {
    MainGamePlayer& player = Craft(6.0f);
    Catch(player, 3);
    Steps(2);
    int stored = 0;
    RigOf(player).StorePeople(player.transform().position().y, [&] { ++stored; });
    // Two steps are 0.04 s, before the first arrival at 0.1 s, so all three are still on the way
    // when they are killed.
    Steps(2);
    RigOf(player).DeadAll();
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    // Storing three takes 0.1 + 3 * 0.06 = 0.28 s, so every arrival that was planned would have
    // fallen within this wait.
    StepSeconds(0.5f);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_EQ(WorkMainGame::s_storeNum, 0);
    EXPECT_EQ(stored, 0);
}

TEST_F(RigHelpPeopleTest, ScalingCarriesOnAPulseAlreadyPlaying) {
    MainGamePlayer& player = Craft(6.0f);
    Catch(player, 1);
    MainGameRigHelpPeople& first = Hanging(player, 0);
    auto& scale = *first.gameObject().GetComponentInChildren<engine::Animator>();
    // No step has run since the catch, so the pulse must have been started by the catch itself.
    EXPECT_TRUE(scale.GetCurrentStateInfo(0).IsName(MainGameRigHelpPeople::kScaleAnimation));
    Steps(5);
    const float partway = scale.GetCurrentStateInfo(0).normalizedTime;
    ASSERT_GT(partway, 0.0f);
    first.Scaling();
    // A restart would set the time back to zero; the unchanged value shows that a second call
    // leaves the running pulse alone.
    EXPECT_FLOAT_EQ(scale.GetCurrentStateInfo(0).normalizedTime, partway);
}

}  // namespace
}  // namespace crafttest
