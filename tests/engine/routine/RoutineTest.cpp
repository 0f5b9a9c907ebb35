/*
 * Checks on which frame a routine resumes and what ends it. A component's coroutines write
 * label@frame entries to the fixture's journal, and the tests start them, step the scene and
 * compare the whole journal, so a wrong frame, a wrong order and an extra entry all fail. The
 * expected numbers rest on steps of a sixtieth of a second: a wait of 0.5 seconds takes 30 frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/kit/SceneFixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Runs timed sequences that write "label@frame" lines into a shared journal.
class Sequencer : public engine::Component {
public:
    // The journal is kept by reference and must outlive the component.
    explicit Sequencer(std::vector<std::string>& journal) : m_journal(journal) {}

    // The label is taken by value so that it lives in the coroutine's frame; a reference to a
    // temporary would dangle after the first wait.
    engine::Routine Wait(std::string label, float seconds) {
        co_await engine::WaitSeconds(seconds);
        Note(label);
    }
    engine::Routine WaitRealtime(std::string label, float seconds) {
        co_await engine::WaitSecondsRealtime(seconds);
        Note(label);
    }
    engine::Routine Frames(std::string label) {
        Note(label + " 0");
        co_await engine::NextFrame();
        Note(label + " 1");
        co_await engine::NextFrame();
        Note(label + " 2");
    }
    // Stops every routine of its owner from inside, then goes on to its next wait.
    engine::Routine StopFromInside() {
        co_await engine::WaitSeconds(0.1f);
        Note("stopping");
        // This call returns normally: the body runs on to its next co_await and ends there.
        StopAllRoutines();
        Note("after stop");
        co_await engine::WaitSeconds(0.1f);
        Note("never");
    }

    void Note(const std::string& label) {
        m_journal.push_back(label + "@" + std::to_string(engine().time().frameCount));
    }

private:
    std::vector<std::string>& m_journal;
};

class RoutineTest : public testkit::SceneFixture {
protected:
    Sequencer& Make() { return Spawn().AddComponent<Sequencer>(journal); }
};

TEST_F(RoutineTest, WaitSecondsResumesOnceItsScaledTimeHasPassed) {
    Sequencer& owner = Make();
    Step();
    // Started after frame 1, so the 30 frames end at frame 31 and nothing may be written at frame
    // 30.
    owner.StartRoutine(owner.Wait("half", 0.5f));  // between frames 1 and 2
    Step(29);
    EXPECT_THAT(journal, IsEmpty());
    Step();
    EXPECT_THAT(journal, ElementsAre("half@31"));
}

TEST_F(RoutineTest, RoutineRunsAtOnceToItsFirstWaitThenOncePerFrame) {
    Sequencer& owner = Make();
    owner.StartRoutine(owner.Frames("f"));
    // The first entry is there before any step, so StartRoutine itself runs the body up to its
    // first wait.
    EXPECT_THAT(journal, ElementsAre("f 0@0"));
    Step(3);
    EXPECT_THAT(journal, ElementsAre("f 0@0", "f 1@1", "f 2@2"));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsWhileRealtimeWaitsGoOn) {
    Sequencer& owner = Make();
    owner.StartRoutine(owner.Wait("scaled", 0.5f));
    owner.StartRoutine(owner.WaitRealtime("realtime", 0.5f));
    Step(15);
    // The scaled wait has used 15 of its 30 frames. The next 60 add nothing to it, and the last 15
    // finish it at frame 90, while the realtime wait ends at frame 30.
    engine().time().timeScale = 0.0f;
    Step(60);
    EXPECT_THAT(journal, ElementsAre("realtime@30"));
    engine().time().timeScale = 1.0f;
    Step(15);
    EXPECT_THAT(journal, ElementsAre("realtime@30", "scaled@90"));
}

TEST_F(RoutineTest, StopAllRoutinesFromInsideEndsTheCallerAtItsNextWaitAndTheRestAtOnce) {
    Sequencer& owner = Make();
    Sequencer& other = Make();
    owner.StartRoutine(owner.StopFromInside());
    owner.StartRoutine(owner.Wait("sibling", 0.2f));
    other.StartRoutine(other.Wait("other owner", 0.2f));
    Simulate(1.0f);
    // The sibling was due at frame 12, like the other owner's routine, but was stopped at frame 6.
    EXPECT_THAT(journal, ElementsAre("stopping@6", "after stop@6", "other owner@12"));
    EXPECT_EQ(engine().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerEndsItsRoutines) {
    Sequencer& destroyed = Make();
    Sequencer& deactivated = Make();
    destroyed.StartRoutine(destroyed.Wait("destroyed", 0.5f));
    deactivated.StartRoutine(deactivated.Wait("deactivated", 0.5f));
    Step(10);
    scene().Destroy(destroyed.gameObject());
    deactivated.gameObject().SetActive(false);
    Step();
    EXPECT_EQ(engine().routines().runningCount(), 0u);
    // Activating the object again must not revive the routine, so the journal stays empty for well
    // over the half second it waited for.
    deactivated.gameObject().SetActive(true);
    Simulate(1.0f);
    EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
