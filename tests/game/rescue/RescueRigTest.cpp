/*
 * Puts a craft in play, hangs people on its rescue chain through RescuePeople, and then stores
 * them, kills them or watches their scale pulse climb. The rig's list runs from the top of the
 * chain down, so entry i belongs to link i and the newest catch is last. Results are read from
 * that list, from the copy list that keeps the dead, and from the static counters in WorkMainGame.
 * Placement, arrivals and pulses advance with engine steps of 0.02 s, so a case has to run steps
 * between an action and the check of its delayed effects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using HangingState = MainGameRigHelpPeople::State;

class RescueRigTest : public CraftFixture {
protected:
    // A hovering craft in play, high enough that its chain hangs clear of everything.
    MainGamePlayer& Craft(float height = 6.0f) {
        MainGamePlayer& player = CraftInPlay(Vec3(0.0f, height, 0.0f), 5.0f, 0.0f);
        Steps(2);
        return player;
    }
    void Catch(MainGamePlayer& player, int n) {
        for (int i = 0; i < n; ++i) player.RescuePeople();
    }
    static engine::SkinnedMeshRenderer& RendererOf(MainGameRigHelpPeople& people) {
        return *people.gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    }
    static bool Pulsing(MainGameRigHelpPeople& people) {
        auto* scale = people.gameObject().GetComponentInChildren<engine::Animator>();
        return scale->GetCurrentStateInfo(0).IsName(MainGameRigHelpPeople::kScaleAnimation);
    }
    // The links are reached through static state, so no craft is passed in. The index must stay
    // below content::kLinkCount.
    static Vec3 LinkPosition(size_t i) {
        return WorkMainGame::s_simulationMeshs()[i]->transform().position();
    }
};

TEST_F(RescueRigTest, TheLinksAreLaidOutBelowTheRigAndHidden) {
    MainGamePlayer& player = SpawnCraft(Vec3(0.0f, 3.0f, 0.0f));
    const auto& links = WorkMainGame::s_simulationMeshs();
    ASSERT_EQ(links.size(), static_cast<size_t>(content::kLinkCount));
    engine::Transform& rig = RigOf(player).transform();
    for (size_t i = 0; i < links.size(); ++i) {
        ASSERT_TRUE(links[i]);
        EXPECT_FALSE(links[i]->enabled());
        // The first link hangs 1.3 below the rig and each further one 0.5 lower: link 2 is at 2.3
        // and link 49 at 25.8 below it.
        EXPECT_NEAR(glm::distance(links[i]->transform().position(),
                                  rig.position() - Vec3(0.0f, 1.3f + 0.5f * static_cast<float>(i), 0.0f)),
                    0.0f, 1e-4f)
            << "link " << i;
    }
    EXPECT_EQ(links[0]->gameObject().name(), "Link00");
    EXPECT_EQ(links[49]->gameObject().name(), "Link49");
}

TEST_F(RescueRigTest, StoringFivePeopleTakes0Point4SecondsOneArrivalAtATime) {
    MainGamePlayer& player = Craft();
    MainGameRescueManager_Rig& rig = RigOf(player);
    Catch(player, 5);
    Steps(3);
    // Copied before storing, because the rig drops people from its own list as they arrive. The
    // references in the copy then show whether each person was destroyed.
    const std::vector<engine::Ref<MainGameRigHelpPeople>> chain = rig.rescuePeoples();
    int animations = 0;
    // The time grows with the number of people: the 0.1 s returned for nobody plus 0.06 s a person
    // gives 0.1 + 5 * 0.06 = 0.4 s.
    EXPECT_NEAR(rig.StorePeople(player.transform().position().y, [&] { ++animations; }), 0.4f, 1e-6f);
    for (const auto& people : chain) EXPECT_EQ(people->state(), HangingState::Store);
    std::vector<int> arrivals;
    std::vector<int> rescueNums;
    for (int step = 1; step <= 20; ++step) {
        Steps(1);
        // Logs at most one arrival a step. If two people arrived together, the second would be
        // logged one step late and the 3-step spacing expected below would break.
        if (static_cast<int>(arrivals.size()) < WorkMainGame::s_storeNum) {
            arrivals.push_back(step);
            rescueNums.push_back(WorkMainGame::s_rescueNum);
        }
    }
    EXPECT_THAT(arrivals, testing::ElementsAre(5, 8, 11, 14, 17));  // 0.1, 0.16, 0.22, 0.28, 0.34 s
    // Each arrival moves one person from the rescued count to the stored count, so the two always
    // add up to five at these moments.
    EXPECT_THAT(rescueNums, testing::ElementsAre(4, 3, 2, 1, 0));
    EXPECT_EQ(animations, 5);
    EXPECT_TRUE(rig.rescuePeoples().empty());
    EXPECT_TRUE(rig.copyRescuePeoples().empty());
    for (const auto& people : chain) EXPECT_FALSE(people);  // destroyed
}

TEST_F(RescueRigTest, StoringNobodyTakesTheMarginAlone) {
    MainGamePlayer& player = Craft();
    int animations = 0;
    EXPECT_NEAR(RigOf(player).StorePeople(6.0f, [&] { ++animations; }), 0.1f, 1e-6f);
    // Ten steps are 0.2 s, twice the returned time, so a late callback or count would still be
    // noticed.
    Steps(10);
    EXPECT_EQ(animations, 0);
    EXPECT_EQ(WorkMainGame::s_storeNum, 0);
}

TEST_F(RescueRigTest, KillingTheThirdOfFiveKillsThreeAndTheFirstTwoHangOn) {
    MainGamePlayer& player = Craft();
    MainGameRescueManager_Rig& rig = RigOf(player);
    Catch(player, 5);
    Steps(2);
    // Taken as a copy because DeadPeople shortens the rig's list, while the checks below still
    // need all five people.
    const std::vector<engine::Ref<MainGameRigHelpPeople>> chain = rig.rescuePeoples();
    rig.DeadPeople(*chain[2]);
    // Everyone from the given person downwards is lost: entries 2, 3 and 4 die, which leaves 5 - 3
    // = 2.
    EXPECT_EQ(WorkMainGame::s_rescueNum, 2);
    ASSERT_EQ(rig.rescuePeoples().size(), 2u);
    EXPECT_EQ(rig.copyRescuePeoples().size(), 5u);  // the dead stay on the pulse's path
    for (size_t i = 2; i < 5; ++i) {
        MainGameRigHelpPeople& dead = *chain[i];
        EXPECT_EQ(dead.state(), HangingState::Dead);
        EXPECT_EQ(dead.gameObject().tag(), "DeadPeople");
        EXPECT_EQ(dead.transform().parent(), cadaverParent);
        // A body that is not kinematic is moved by physics, which makes the dead fall. With the
        // trigger flag off, the collider also meets other objects as a solid one.
        EXPECT_FALSE(dead.GetComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_FALSE(dead.GetComponent<engine::CapsuleCollider>()->isTrigger());
        EXPECT_EQ(RendererOf(dead).material()->name(), "HangingDead");
    }
    const float deadHeight = chain[4]->transform().position().y;
    Steps(10);
    EXPECT_LT(chain[4]->transform().position().y, deadHeight - 0.1f);  // falling
    for (size_t i = 0; i < 2; ++i) {
        // The survivors must still be placed after the loss: x and y come from their own link, z
        // from the craft.
        const Vec3 at = chain[i]->transform().position();
        EXPECT_EQ(chain[i]->state(), HangingState::Hanging);
        EXPECT_NEAR(at.x, LinkPosition(i).x, 1e-4f);
        EXPECT_NEAR(at.y, LinkPosition(i).y, 1e-4f);
        EXPECT_NEAR(at.z, player.transform().position().z, 1e-4f);
    }
    // Killing a dead person again, or anyone no longer on the chain, changes nothing.
    rig.DeadPeople(*chain[3]);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 2);
    EXPECT_EQ(WorkMainGame::s_caughtNum, 5) << "the caught count keeps those lost";
}

TEST_F(RescueRigTest, DeadAllWithNobodyHangingDoesNothing) {
    MainGamePlayer& player = Craft();
    RigOf(player).DeadAll();
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_TRUE(RigOf(player).rescuePeoples().empty());
    Catch(player, 3);
    // The same call with three people empties the list and the count, but the copy list keeps all
    // three.
    RigOf(player).DeadAll();
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_TRUE(RigOf(player).rescuePeoples().empty());
    EXPECT_EQ(RigOf(player).copyRescuePeoples().size(), 3u);
}

TEST_F(RescueRigTest, PeopleBeyondTheLastLinkAreNeverPlacedAndStayHidden) {
    MainGamePlayer& player = Craft(2.0f);
    const int extra = 2;
    // Catching is not capped by the number of links. The last two people are counted and listed
    // like the others, but have no link to hang on.
    Catch(player, content::kLinkCount + extra);
    EXPECT_EQ(WorkMainGame::s_rescueNum, content::kLinkCount + extra);
    StepSeconds(12.0f);  // the craft climbs until the whole chain is above the ground
    const auto& chain = RigOf(player).rescuePeoples();
    for (int i = 0; i < content::kLinkCount; ++i) {
        EXPECT_TRUE(RendererOf(*chain[static_cast<size_t>(i)]).enabled()) << "person " << i;
    }
    for (int i = content::kLinkCount; i < content::kLinkCount + extra; ++i) {
        MainGameRigHelpPeople& unplaced = *chain[static_cast<size_t>(i)];
        EXPECT_FALSE(RendererOf(unplaced).enabled()) << "person " << i;
        // Still where the template put it, at the rig.
        EXPECT_NEAR(glm::distance(unplaced.transform().position(), RigOf(player).transform().position()),
                    0.0f, 1e-4f);
    }
}

TEST_F(RescueRigTest, TheScalePulseClimbsTheChainFromTheBottom) {
    MainGamePlayer& player = Craft();
    Catch(player, 5);
    StepSeconds(1.0f);  // the earlier pulses are over
    Catch(player, 1);
    const auto chain = RigOf(player).rescuePeoples();
    std::vector<int> started(chain.size(), -1);
    // The check comes before the step, so a pulse begun by the catch itself is logged as step 0. A
    // person that never pulses keeps -1 and fails the comparison below.
    for (int step = 0; step <= 20; ++step) {
        for (size_t i = 0; i < chain.size(); ++i) {
            if (started[i] < 0 && Pulsing(*chain[i])) started[i] = step;
        }
        Steps(1);
    }
    // The newest at once, then one person further up every 0.05 s (the waits end on whole steps).
    EXPECT_EQ(started[5], 0);
    for (size_t i = 0; i < 5; ++i) {
        // A wait of 0.05 s covers 2.5 steps of 0.02 s, so neighbours start at least one and at
        // most three steps apart, the lower one first.
        EXPECT_GT(started[i], started[i + 1]) << "person " << i;
        EXPECT_LE(started[i] - started[i + 1], 3) << "person " << i;
    }
}

TEST_F(RescueRigTest, TwoQuickCatchesStartTwoPulsesThatBothClimbTheWholeChain) {
    MainGamePlayer& player = Craft();
    Catch(player, 4);
    StepSeconds(1.0f);
    // Other routines may be running, so the pulses are counted against this number and not against
    // zero.
    const size_t before = engine().routines().runningCount();
    Catch(player, 2);  // pulses over 5 and over 6 people
    EXPECT_EQ(engine().routines().runningCount(), before + 2);
    // Each 0.05 s wait ends on the third 0.02 s step: a person every 0.06 s, and a last wait
    // after the top person before the pulse ends: the first ends at 0.3 s, the second at 0.36 s.
    Steps(14);
    // At step 14 (0.28 s) both pulses run. The first lasts 5 * 3 = 15 steps and the second 6 * 3 =
    // 18, so one is left after step 16 and none after step 18.
    EXPECT_EQ(engine().routines().runningCount(), before + 2);
    Steps(2);
    EXPECT_EQ(engine().routines().runningCount(), before + 1);
    Steps(2);
    EXPECT_EQ(engine().routines().runningCount(), before);
}

TEST_F(RescueRigTest, TheRopeCatchesWhileFlyingAndKeepsThePersonsTag) {
    MainGamePlayer& player = Craft(1.8f);
    StepSeconds(0.5f);
    // Multiplying by (1, 0, 1) keeps x and z and sets the height to zero, which puts the person on
    // the ground right below the craft.
    People& person = SpawnPerson(player.transform().position() * Vec3(1.0f, 0.0f, 1.0f));
    Steps(2);
    EXPECT_EQ(person.state(), People::State::BeRescued);
    EXPECT_EQ(person.gameObject().tag(), "HelpPeople");
    EXPECT_EQ(WorkMainGame::s_rescueNum, 1);
    ASSERT_EQ(RigOf(player).rescuePeoples().size(), 1u);
    EXPECT_EQ(RigOf(player).rescuePeoples()[0]->gameObject().tag(), "RescuePeople");
    // The flying height depends on the number hanging: 1.5 + 0.5 * 1 = 2.0 for one person.
    EXPECT_FLOAT_EQ(player.destinationY(), 2.0f);
}

TEST_F(RescueRigTest, ACatchOutsidePlayAddsNobodyButTakesThePersonOffTheGround) {
    // SpawnCraft is used here and not CraftInPlay, so the craft meets the person without having
    // been put in play.
    MainGamePlayer& player = SpawnCraft(Vec3(0.0f, 2.0f, 0.0f));
    MainGamePlayer::s_ySpeed = 0.0f;
    Steps(1);
    People& person = SpawnPerson(Vec3(0.0f, 0.0f, 0.0f));
    Steps(2);
    EXPECT_EQ(person.state(), People::State::BeRescued);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_TRUE(RigOf(player).rescuePeoples().empty());
    EXPECT_FLOAT_EQ(player.destinationY(), 3.0f);
}

}  // namespace
}  // namespace crafttest
