// Whole flights over the game's own stages, steered by drags through the input and the event
// system like a finger's, headless, with fixed frames and seeded random numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using PlayerType = Zephra::MainGameDefine::PlayerType;
using Zephra::MainGameObjectManager;

constexpr uint64_t kSeed = 7031;
constexpr float kPointerY = 300.0f;
constexpr float kScreenMargin = 40.0f;
constexpr float kStageFlatGateZ = 160.0f;

class CraftFlightScenario : public CraftFixture {
protected:
    // The game scene's objects as the game sequence makes them, play started as the start effect
    // ends, the update manager's callbacks standing in for the manager in its play state.
    MainGameObjectManager& TakeOff(int stageNo) {
        engine().random().Seed(kSeed);
        Zephra::WorkZephra::stageNo(stageNo);
        engine::GameObject& root = scene().Instantiate(content::kObjectManagerTemplate);
        m_manager = root.GetComponent<MainGameObjectManager>();
        WorkMainGame::Init();
        m_manager->Init();
        steering = [target = engine::Ref<MainGameObjectManager>(m_manager)](float value) {
            if (target && target->player()->state() == PlayerState::Play) target->SetSpeedX(value);
        };
        MainGameUpdateManager::s_failedGame([this] {
            ++failures;
            m_manager->Failed();
        });
        Step();
        m_manager->StartPlay();
        return *m_manager;
    }
    MainGamePlayer& craft() { return *m_manager->player(); }
    MainGameObjectManager& manager() { return *m_manager; }
    float CraftX() { return craft().transform().position().x; }
    float CraftZ() { return craft().transform().position().z; }

    // The lane of the next person to meet (the rearmost still on the run), or the middle.
    float NextPersonLane() {
        const auto& people = m_manager->stage()->escapePeoples();
        for (const auto& person : people) {
            if (person && person->transform().position().z > CraftZ() - 0.5f)
                return person->transform().position().x;
        }
        return 0.0f;
    }

    // One frame of steering towards lane x: the held pointer moves by the pixels that close part of
    // the gap in one physics step; near the screen's edge the finger lifts and presses again.
    void FlyFrame(float laneX) {
        if (!m_pressed) {
            m_pointerX = 270.0f;
            input().PointerDown(Vec2(m_pointerX, kPointerY));
            m_pressed = true;
            Step();
            return;
        }
        const float perPixel = MainGamePlayer::s_ySpeed * kStep * kStep / MainGamePlayer::s_xAxis;
        const float wanted = std::clamp((laneX - CraftX()) * 0.3f, -0.25f, 0.25f);
        const float pixels = wanted / perPixel;
        if (std::fabs(pixels) >= 0.5f) {
            const float next = m_pointerX + pixels;
            if (next < kScreenMargin || next > 540.0f - kScreenMargin) {
                input().PointerUp(Vec2(m_pointerX, kPointerY));
                m_pressed = false;
            } else {
                m_pointerX = next;
                input().PointerMove(Vec2(m_pointerX, kPointerY));
            }
        }
        Step();
    }
    // Flies on after the next person until the predicate holds; false after `seconds`.
    template <typename Done>
    bool FlyCatchingUntil(Done&& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            FlyFrame(NextPersonLane());
            if (done()) return true;
        }
        return false;
    }
    template <typename Done>
    bool FlyLaneUntil(float laneX, Done&& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            FlyFrame(laneX);
            if (done()) return true;
        }
        return false;
    }

    std::string CounterText() {
        for (engine::Text* text : craft().gameObject().GetComponentsInChildren<engine::Text>()) {
            if (text->gameObject().name() == "CharactersNum") return text->text();
        }
        return "no counter";
    }
    int CaughtByTheChain() {
        int caught = 0;
        for (People* person : m_manager->stage()->gameObject().GetComponentsInChildren<People>(true)) {
            if (person->state() == People::State::BeRescued && person->gameObject().CompareTag("Untagged"))
                ++caught;
        }
        return caught;
    }
    int Caught() {
        int caught = 0;
        for (People* person : m_manager->stage()->gameObject().GetComponentsInChildren<People>(true)) {
            if (person->state() == People::State::BeRescued) ++caught;
        }
        return caught;
    }

private:
    MainGameObjectManager* m_manager = nullptr;
    bool m_pressed = false;
    float m_pointerX = 270.0f;
};

TEST_F(CraftFlightScenario, StageFlatCatchesThePeopleStoresThemAtTheGateAndClears) {
    TakeOff(0);
    // Catching eight, every catch lifting the target height by one link; then off to the side,
    // clear of the people in the middle, to the gate.
    constexpr int kCatches = 8;
    int lastCount = 0;
    auto countCatch = [&] {
        if (WorkMainGame::s_rescueNum == lastCount) return;
        EXPECT_EQ(WorkMainGame::s_rescueNum, lastCount + 1);
        lastCount = WorkMainGame::s_rescueNum;
        EXPECT_FLOAT_EQ(craft().destinationY(), 1.5f + 0.5f * static_cast<float>(lastCount));
        EXPECT_EQ(static_cast<int>(RigOf(craft()).rescuePeoples().size()), lastCount);
    };
    ASSERT_TRUE(FlyCatchingUntil(
        [&] {
            countCatch();
            return WorkMainGame::s_rescueNum == kCatches;
        },
        30.0f));
    ASSERT_TRUE(FlyLaneUntil(
        3.5f,
        [&] {
            countCatch();
            return craft().heightChangePending();
        },
        20.0f));
    const int hanging = WorkMainGame::s_rescueNum;
    EXPECT_EQ(hanging, kCatches);
    EXPECT_EQ(CounterText(), "8");  // the counter above the craft
    EXPECT_EQ(Caught(), hanging);
    // The rope reaches people while the craft is low, the chain once it hangs lower than the rope.
    EXPECT_GT(CaughtByTheChain(), 0);
    EXPECT_GT(hanging - CaughtByTheChain(), 0);
    EXPECT_NEAR(CraftZ(), kStageFlatGateZ - 0.3f - 1.8f, 0.3f);
    EXPECT_NEAR(craft().transform().position().y, 1.5f + 0.5f * hanging, 0.05f);

    // The gate: person i arrives in 0.1 + 0.06 i s, the body rises a level 0.1 s after the last.
    const double gateTime = engine().time().unscaledTime;
    std::vector<double> arrivals;
    double levelUp = -1.0;
    for (int frame = 0; frame < 90 && levelUp < 0.0; ++frame) {
        FlyFrame(3.5f);
        const double elapsed = engine().time().unscaledTime - gateTime;
        while (static_cast<int>(arrivals.size()) < WorkMainGame::s_storeNum) arrivals.push_back(elapsed);
        if (BodiesOf(craft()).playerType() == PlayerType::LV2) levelUp = elapsed;
    }
    ASSERT_EQ(static_cast<int>(arrivals.size()), hanging);
    for (int i = 0; i < hanging; ++i) {
        const double due = 0.1 + 0.06 * i;
        EXPECT_GE(arrivals[static_cast<size_t>(i)], due - 1e-4) << "person " << i;
        EXPECT_LE(arrivals[static_cast<size_t>(i)], due + kFrame + 1e-4) << "person " << i;
    }
    const double due = 0.1 + 0.06 * hanging + 0.1;
    EXPECT_GE(levelUp, due - 1e-4);
    EXPECT_LE(levelUp, due + kFrame + 1e-4);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_EQ(WorkMainGame::s_storeNum, hanging);
    EXPECT_EQ(CounterText(), "8");  // stored people still count
    EXPECT_FLOAT_EQ(craft().destinationY(), 1.5f);

    // The goal clears the stage and the craft climbs away.
    ASSERT_TRUE(FlyLaneUntil(
        0.0f, [&] { return craft().state() != PlayerState::Play; }, 10.0f));
    EXPECT_EQ(craft().state(), PlayerState::Clear);
    EXPECT_EQ(clears, 1);
    const Vec3 atGoal = craft().transform().position();
    FlyLaneUntil(
        0.0f, [] { return false; }, 3.0f);
    const Vec3 away = craft().transform().position();
    EXPECT_GT(away.y - atGoal.y, 3.0f);
    EXPECT_GT(away.z - atGoal.z, 3.0f);
    EXPECT_NEAR(away.x, atGoal.x, 1e-3f);  // steering no longer moves it
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(CraftFlightScenario, Stage001StoresAtTheFirstGateThenTheRollerShootsTheCraftDown) {
    TakeOff(2);
    ASSERT_TRUE(FlyCatchingUntil([&] { return craft().heightChangePending(); }, 30.0f));
    const int stored = WorkMainGame::s_rescueNum;
    EXPECT_GE(stored, 4) << "of the 6 people before the first gate";
    // Down the middle, between the people on the sides, into the roller at z = 95.
    ASSERT_TRUE(FlyLaneUntil(
        0.0f, [&] { return craft().state() != PlayerState::Play; }, 20.0f));
    EXPECT_EQ(craft().state(), PlayerState::ShootDown);
    EXPECT_EQ(WorkMainGame::s_storeNum, stored);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_EQ(BodiesOf(craft()).playerType(), PlayerType::LV2);
    EXPECT_NEAR(CraftZ(), 95.0f - 1.4f - 1.8f, 0.3f);  // the roller's back face meets the trigger's front
    EXPECT_TRUE(Child(craft().gameObject(), "BreakSmoke").activeSelf());
    EXPECT_FALSE(Child(craft().gameObject(), "AvatarUI").activeSelf());

    // It falls onto the floor and the stage fails there, the wreck pinned at its crash z.
    ASSERT_TRUE(FlyLaneUntil(
        0.0f, [&] { return craft().state() == PlayerState::Failed; }, 5.0f));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(clears, 0);
    // The tumbling hull met the floor: no enemy was anywhere near.
    for (const auto& enemy : manager().stage()->enemys()) {
        EXPECT_GT(glm::distance(enemy->transform().position(), craft().transform().position()), 3.0f);
    }
    for (const auto& enemy : manager().stage()->enemys())
        EXPECT_EQ(enemy->targetTransform(), &craft().transform());
    const float crashZ = craft().failedZ();
    EXPECT_NEAR(crashZ, 95.0f - 1.4f - 1.8f, 1.0f);
    for (int frame = 0; frame < 120; ++frame) {
        FlyFrame(3.0f);
        EXPECT_FLOAT_EQ(CraftZ(), crashZ);
    }
    EXPECT_EQ(failures, 1);
}

// Long swipes to one side, again and again, far more than the course is wide: the craft's hull
// stays over the floor in every frame, and the stage still ends at the goal (or at an obstacle).
TEST_F(CraftFlightScenario, LongSwipesNeverTakeTheCraftOffTheCourseAndTheStageStillEnds) {
    struct Case {
        int stageNo;
        float direction;
    };
    for (const Case c : {Case{0, 1.0f}, Case{0, -1.0f}, Case{2, 1.0f}, Case{3, -1.0f}}) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stageNo << " direction " << c.direction);
        clears = 0;
        failures = 0;
        MainGameObjectManager& placed = TakeOff(c.stageNo);
        const auto* hull = craft().GetComponent<engine::BoxCollider>();
        ASSERT_NE(hull, nullptr);
        const float halfWidth = 0.5f * hull->size().x;
        float widest = 0.0f;
        int frames = 0;
        auto checkOverTheFloor = [&] {
            const Vec3 at = craft().transform().position();
            const std::optional<Vec2> span = placed.stage()->FloorSpanAt(at.z);
            ASSERT_TRUE(span.has_value());
            if (craft().state() == PlayerState::Play) {
                EXPECT_GE(at.x, span->x + halfWidth - 1e-3f) << "z " << at.z;
                EXPECT_LE(at.x, span->y - halfWidth + 1e-3f) << "z " << at.z;
            }
            widest = std::max(widest, std::fabs(at.x));
        };
        const float from = c.direction > 0.0f ? 20.0f : 520.0f;
        while (clears + failures == 0 && frames < 60 * 60) {
            // One swipe across the whole window in a quarter of a second, then the finger lifts.
            Vec2 pointer(from, kPointerY);
            input().PointerDown(pointer);
            Step();
            for (int move = 0; move < 15 && clears + failures == 0; ++move) {
                pointer.x += c.direction * 500.0f / 15.0f;
                input().PointerMove(pointer);
                Step();
                checkOverTheFloor();
            }
            input().PointerUp(pointer);
            Step();
            checkOverTheFloor();
            frames += 17;
        }
        EXPECT_EQ(clears + failures, 1) << "the stage never ended";
        // It did reach the edge, and went no further.
        const std::optional<Vec2> span = placed.stage()->FloorSpanAt(0.0f);
        ASSERT_TRUE(span.has_value());
        EXPECT_NEAR(widest, 0.5f * (span->y - span->x) - halfWidth, 0.05f);
        scene().Destroy(placed.gameObject());
        Step();
    }
}

}  // namespace
}  // namespace crafttest
