/*
 * Checks which transition an animator takes and on which frame. The first tests set up small
 * controllers where transitions compete, share a trigger or wait for an exit time, and state the
 * expected result by hand. After them, a plain model of the rules is stepped beside a real
 * animator through scripted events, and the two must agree on the layers' states and times and on
 * the parameters after each frame. The model takes its delta from the engine's last step, so the
 * animator has to be stepped first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "tests/kit/SceneFixture.h"

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorLayer;

namespace {

// Holds no animator of its own: a test builds the controller it needs and passes it to Make, since
// the transitions are what varies.
class AnimatorTransitionTest : public testkit::SceneFixture {
protected:
    Animator& Make(std::shared_ptr<const AnimatorController> controller) {
        return Spawn("Body").AddComponent<Animator>(std::move(controller));
    }
    static std::string_view State(const Animator& animator, int layer = 0) {
        return animator.GetCurrentStateInfo(layer).name;
    }
    static float Time(const Animator& animator, int layer = 0) {
        return animator.GetCurrentStateInfo(layer).normalizedTime;
    }
};

// In "From" the transitions below may all be ready at once: the first any-state one wins, then the
// state's own in the order added.
TEST_F(AnimatorTransitionTest, AnyStateTransitionsComeFirstThenTheStatesOwnInOrder) {
    auto controller = std::make_shared<AnimatorController>("Order");
    controller->AddTrigger("Go").AddTrigger("Other").AddBool("Own");
    auto& layer = controller->AddLayer("Base");
    layer.AddState("From", 1.0f, true).AddState("Own1", 1.0f, true).AddState("Own2", 1.0f, true);
    layer.AddState("Any1", 1.0f, true).AddState("Any2", 1.0f, true);
    // Added first, yet it must lose to the any-state transitions below, so the order of adding
    // counts only within each of the two groups.
    layer.AddTransition("From", "Own1").IfBool("Own", true);
    layer.AddTransitionFromAnyState("Any1").IfTrigger("Go");
    layer.AddTransition("From", "Own2").IfBool("Own", true);
    layer.AddTransitionFromAnyState("Any2").IfTrigger("Go");
    layer.AddTransitionFromAnyState("Own2").IfTrigger("Other");
    Animator& animator = Make(controller);
    animator.SetBool("Own", true);
    animator.SetTrigger("Go");
    animator.SetTrigger("Other");
    // All five transitions are ready in this step, but a layer takes one a step. Any1 wins and
    // consumes Go, so Any2 cannot follow later.
    Step();
    EXPECT_EQ(State(animator), "Any1");
    EXPECT_FALSE(animator.IsTriggerSet("Go"));
    EXPECT_TRUE(animator.IsTriggerSet("Other"));  // only the transition taken consumes

    // Play leaves the parameters alone, so Own and Other are still set for the next step.
    animator.Play("From");
    Step();
    EXPECT_EQ(State(animator), "Own2");  // by the later any-state transition, not the state's own
    EXPECT_FALSE(animator.IsTriggerSet("Other"));

    animator.Play("From");
    Step();
    EXPECT_EQ(State(animator), "Own1");
}

// A trigger consumed by the first layer is gone for the second in the same step; a transition that does
// not fire leaves its trigger set even when another of its conditions held.
TEST_F(AnimatorTransitionTest, TriggersAreConsumedOnlyByTheTransitionTaken) {
    auto controller = std::make_shared<AnimatorController>("Shared");
    controller->AddTrigger("Hit").AddBool("Armed");
    // The two layers are alike, so layer order alone decides which of them gets the trigger.
    for (const char* name : {"First", "Second"}) {
        auto& layer = controller->AddLayer(name);
        layer.AddState("Rest", 1.0f, true).AddState("Hurt", 1.0f, true);
        layer.AddTransition("Rest", "Hurt").IfTrigger("Hit").IfBool("Armed", true);
    }
    Animator& animator = Make(controller);
    animator.SetTrigger("Hit");
    Step(3);
    EXPECT_EQ(State(animator, 0), "Rest");
    EXPECT_TRUE(animator.IsTriggerSet("Hit"));
    animator.SetBool("Armed", true);
    Step();
    EXPECT_EQ(State(animator, 0), "Hurt");
    EXPECT_EQ(State(animator, 1), "Rest");
    EXPECT_FALSE(animator.IsTriggerSet("Hit"));
    EXPECT_TRUE(animator.GetBool("Armed"));
}

TEST_F(AnimatorTransitionTest, AnyStateTransitionToSelfRestartsAtItsOffset) {
    auto controller = std::make_shared<AnimatorController>("Self");
    controller->AddTrigger("Hit");
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Idle", 1.0f, true).AddState("Flinch", 1.0f, false);
    layer.AddTransitionFromAnyState("Flinch").IfTrigger("Hit").ToSelf().WithOffset(0.25f);
    Animator& animator = Make(controller);
    animator.Play("Flinch", 0, 0.6f);
    animator.SetTrigger("Hit");
    Step();
    EXPECT_EQ(State(animator), "Flinch");
    // Flinch was at 0.6, so 0.25 shows a restart, and the frame's own time is not added to the
    // offset.
    EXPECT_FLOAT_EQ(Time(animator), 0.25f);
    EXPECT_FALSE(animator.IsTriggerSet("Hit"));
}

// Two conditions asking one bool for both values can never hold together, whatever its value.
TEST_F(AnimatorTransitionTest, ContradictingConditionsNeverFire) {
    auto controller = std::make_shared<AnimatorController>("Contradiction");
    controller->AddBool("On");
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Rest", 1.0f, true).AddState("Moved", 1.0f, true);
    layer.AddTransition("Rest", "Moved").IfBool("On", true).IfBool("On", false);
    Animator& animator = Make(controller);
    for (bool on : {false, true}) {
        animator.SetBool("On", on);
        // Seventy frames run past the end of the 1 s loop at frame 60, which shows that reaching a
        // loop's end does not fire it either.
        Step(70);
        EXPECT_EQ(State(animator), "Rest") << on;
    }
}

// Exit times, stepped one frame at a time from `start` in a looping state of `length` seconds with
// Go already set: the first frame at which the transition to "Done" has fired.
struct ExitCase {
    const char* name;
    float length;  // seconds of the looping state
    float exitTime;
    float start;  // normalised time played
    int expectedFrame;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitTimeTest : public AnimatorTransitionTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTimeTest, FiresOnTheFrameItsExitIsReached) {
    const ExitCase& c = GetParam();
    auto controller = std::make_shared<AnimatorController>("Exit");
    controller->AddBool("Go");
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Loop", c.length, true).AddState("Done", 1.0f, true);
    layer.AddTransition("Loop", "Done").IfBool("Go", true).WithExitTime(c.exitTime);
    Animator& animator = Make(controller);
    animator.Play("Loop", 0, c.start);
    animator.SetBool("Go", true);
    int frame = 0;
    // The cap of 600 ends the loop if the transition never fires, and the frame count then fails
    // the check. Frames count from 1: from 0.5 in a 1 s loop with exit time 1.0, frame 30 is the
    // one that reaches the exit.
    while (State(animator) == "Loop" && frame < 600) {
        Step();
        ++frame;
    }
    EXPECT_EQ(frame, c.expectedFrame);
}

// 60 frames a second; a 1 s loop moves 1/60 a frame, a 0.05 s loop a third.
INSTANTIATE_TEST_SUITE_P(
    Animator, ExitTimeTest,
    testing::Values(
        // Below 1 on a loop: reached in every loop, so at once when the fraction is already past it...
        ExitCase{"PastTheFractionFiresAtOnce", 1.0f, 0.75f, 0.8f, 1},
        // ...else when this loop's fraction gets there, 1.75 here (0.75 away from 1.0).
        ExitCase{"LaterLoopWaitsForItsFraction", 1.0f, 0.75f, 1.0f, 45},
        // A step over a loop's end passes the fraction too: 0.5, 0.83, then 1.17 (fraction 0.17).
        ExitCase{"StepOverTheLoopsEnd", 0.05f, 0.95f, 0.5f, 2},
        // At or above 1 it is one point in the state's whole time: 2.5 from 1.45 is 63 frames.
        ExitCase{"AboveOneIsOnePointInTime", 1.0f, 2.5f, 1.45f, 63},
        ExitCase{"ExactlyOneAtTheFirstLoopsEnd", 1.0f, 1.0f, 0.5f, 30},
        ExitCase{"ZeroFiresOnTheFirstStep", 1.0f, 0.0f, 0.3f, 1}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// The rules read plainly, apart from the animator's own bookkeeping: every step walks the layer's whole
// transition list twice (any-state ones, then the current state's). Play is not modelled: after one,
// the reference takes the layer's state and time from the animator.
class ReferenceWalk {
public:
    // Puts the layers in their default states at time 0 and the parameters at their defaults,
    // which is also what the animator must show after a change of controller. Only a pointer is
    // kept, so the controller must outlive its use here.
    void Reset(const AnimatorController& controller) {
        m_controller = &controller;
        m_layers.clear();
        for (size_t i = 0; i < controller.layerCount(); ++i)
            m_layers.push_back({controller.layer(i).defaultState(), 0.0f});
        m_values.clear();
        for (const auto& parameter : controller.parameters()) m_values.push_back(parameter.defaultValue);
    }
    // The name must exist in the current controller, because the index found is used without a
    // check.
    void Set(std::string_view parameter, bool value) {
        m_values[static_cast<size_t>(m_controller->FindParameter(parameter))] = value;
    }
    // Called after a Play to copy its outcome. The layer is used as an index, so it must be a real
    // one and not -1.
    void TakeLayer(const Animator& animator, int layer) {
        const auto info = animator.GetCurrentStateInfo(layer);
        m_layers[static_cast<size_t>(layer)] = {
            m_controller->layer(static_cast<size_t>(layer)).FindState(info.fullPathHash),
            info.normalizedTime};
    }
    void Step(float scaledDelta) {
        // With no time passing nothing is evaluated, so triggers stay set until time moves again.
        // The negated test turns away NaN as well as zero and negative deltas.
        if (!(scaledDelta > 0.0f)) return;
        // Layers go in index order over one shared set of values, so a trigger taken by a lower
        // layer is already off for the higher ones.
        for (size_t i = 0; i < m_layers.size(); ++i)
            StepLayer(m_controller->layer(i), m_layers[i], scaledDelta);
    }
    void Expect(const Animator& animator) const {
        for (size_t i = 0; i < m_layers.size(); ++i) {
            const auto info = animator.GetCurrentStateInfo(static_cast<int>(i));
            const auto& states = m_controller->layer(i).states();
            EXPECT_EQ(info.name, states[static_cast<size_t>(m_layers[i].state)].name) << "layer " << i;
            // Exact equality on floats asks that the model does its arithmetic as the animator
            // does; regrouping it on one side could change the last bit.
            EXPECT_EQ(info.normalizedTime, m_layers[i].time) << "layer " << i;
        }
        for (size_t p = 0; p < m_values.size(); ++p) {
            const auto& parameter = m_controller->parameters()[p];
            const bool set = parameter.type == engine::AnimatorParameterType::Trigger
                                 ? animator.IsTriggerSet(parameter.name)
                                 : animator.GetBool(parameter.name);
            EXPECT_EQ(set, m_values[p]) << parameter.name;
        }
    }

private:
    // The state is an index into the layer's states, and the time counts lengths of that state,
    // going past 1 for a loop.
    struct Playing {
        int state;
        float time;
    };

    // The conditions must all hold before the exit point is looked at. Both times around this
    // step's advance are needed, to see whether the end of a loop was crossed.
    bool Ready(const engine::AnimatorTransition& t, const engine::AnimatorState& state, float before,
               float after) const {
        for (const auto& condition : t.conditions) {
            if (m_values[static_cast<size_t>(condition.parameter)] != condition.value) return false;
        }
        // Conditions without an exit time fire as soon as they hold. With neither, the exit point
        // is 1.0, the state's end.
        if (!t.hasExitTime && !t.conditions.empty()) return true;
        // The 1e-5 allows for rounding: thirty additions of 1/60 to 0.5 may land just under 1.0
        // and would then fire a frame late.
        const float exit = (t.hasExitTime ? t.exitTime : 1.0f) - 1e-5f;
        // An exit time of exactly 1.0 is about 0.99999 by now, so on a loop it takes this branch
        // and can be met at the end of a later loop too.
        if (state.loop && exit < 1.0f) {
            // The second test catches a step that jumps over the fraction. In a 0.05 s loop with
            // exit time 0.95, time goes from 0.83 to 1.17: the fraction 0.17 is too low, but the
            // floor rises from 0 to 1.
            return after - std::floor(after) >= exit || std::floor(after) > std::floor(before);
        }
        return after >= exit;
    }

    // Advances the time first and then looks for a transition, so an exit point reached in this
    // step fires in this step.
    void StepLayer(const AnimatorLayer& layer, Playing& playing, float delta) {
        const auto& state = layer.states()[static_cast<size_t>(playing.state)];
        const float before = playing.time;
        playing.time = std::max(0.0f, before + delta / state.length);
        if (!state.loop) playing.time = std::min(playing.time, 1.0f);
        for (bool anyState : {true, false}) {
            for (const auto& t : layer.transitions()) {
                const bool fromAny = t.from == engine::AnimatorTransition::kAnyState;
                if (fromAny != anyState || (!fromAny && t.from != playing.state)) continue;
                // Without ToSelf, an any-state transition into the current state is skipped before
                // its conditions are read, so its trigger stays set.
                if (fromAny && t.to == playing.state && !t.canTransitionToSelf) continue;
                if (!Ready(t, state, before, playing.time)) continue;
                // Triggers are cleared only here, once the transition is certain; bools keep their
                // value.
                for (const auto& condition : t.conditions) {
                    if (m_controller->parameters()[static_cast<size_t>(condition.parameter)].type ==
                        engine::AnimatorParameterType::Trigger)
                        m_values[static_cast<size_t>(condition.parameter)] = false;
                }
                const bool loops = layer.states()[static_cast<size_t>(t.to)].loop;
                // The new state starts at the offset without the rest of this frame, and the
                // return keeps the layer to one transition a step. An offset above 1 is cut to 1
                // for a one-shot but kept for a loop.
                playing = {t.to, loops ? t.offset : std::min(t.offset, 1.0f)};
                return;
            }
        }
    }

    // Null until Reset, which has to be called before the other methods.
    const AnimatorController* m_controller = nullptr;
    std::vector<Playing> m_layers;
    // Indexed like the controller's parameters, with triggers and bools together.
    std::vector<bool> m_values;
};

// Three layers (one past those an animator keeps in itself), loops and one-shots, exit times below and
// above 1, an any-state transition to itself and two layers after the same trigger.
std::shared_ptr<const AnimatorController> Figure() {
    auto controller = std::make_shared<AnimatorController>("Figure");
    controller->AddTrigger("Hit").AddTrigger("Jump").AddBool("Run").AddBool("Hold");
    auto& base = controller->AddLayer("Base");
    base.AddState("Idle", 1.0f, true).AddState("Run", 0.5f, true).AddState("Jump", 0.4f, false);
    base.AddState("Hit", 0.3f, false).AddState("Spin", 0.2f, true);
    base.AddTransition("Idle", "Run").IfBool("Run", true);
    base.AddTransition("Run", "Idle").IfBool("Run", false);
    base.AddTransitionFromAnyState("Hit").IfTrigger("Hit").ToSelf().WithOffset(0.1f);
    base.AddTransitionFromAnyState("Jump").IfTrigger("Jump");
    base.AddTransition("Jump", "Idle");
    // Entered at 0.1, the 0.3 s Hit needs 0.21 s to reach 0.8, so it leaves on the 13th step if
    // Run is on. Otherwise it plays on to 1.0 and goes to Idle.
    base.AddTransition("Hit", "Run").IfBool("Run", true).WithExitTime(0.8f);
    base.AddTransition("Hit", "Idle").WithExitTime(1.0f);
    base.AddTransition("Run", "Spin").IfBool("Hold", true).WithExitTime(0.6f);
    // 2.5 lengths of 0.2 s are 0.5 s, or 30 frames from the start of Spin.
    base.AddTransition("Spin", "Idle").WithExitTime(2.5f);
    auto& upper = controller->AddLayer("Upper");
    upper.AddState("Rest", 0.7f, true).AddState("Wave", 0.35f, true);
    upper.AddTransition("Rest", "Wave").IfBool("Hold", true).WithExitTime(0.5f);
    upper.AddTransition("Wave", "Rest").IfBool("Hold", false);
    // Base takes Hit from whichever state it is in, its own Hit included, and is stepped first, so
    // the trigger is already off when this layer is reached.
    upper.AddTransitionFromAnyState("Rest").IfTrigger("Hit");
    auto& third = controller->AddLayer("Third");
    third.AddState("Off", 1.0f, true).AddState("On", 0.25f, true);
    // Base uses Jump up before this layer sees it, except when Base is already in its Jump state
    // or takes Hit in the same step.
    third.AddTransition("Off", "On").IfTrigger("Jump");
    third.AddTransition("On", "Off").WithExitTime(3.0f);
    return controller;
}

// Has one layer, not three, and its "Run" parameter is at index 0 where Figure has it at 2, so
// layers or values left over from a swap would show.
std::shared_ptr<const AnimatorController> Walker() {
    auto controller = std::make_shared<AnimatorController>("Walker");
    controller->AddBool("Run");
    auto& base = controller->AddLayer("Base");
    base.AddState("Stand", 0.6f, true).AddState("Walk", 0.3f, true);
    base.AddTransition("Stand", "Walk").IfBool("Run", true);
    base.AddTransition("Walk", "Stand").IfBool("Run", false).WithExitTime(0.5f);
    return controller;
}

enum class Op { Trigger, Bool, Play, Speed, UseFigure, UseWalker };

// The name is a parameter or a state depending on op, and is not used for a speed or a change of
// controller.
struct Event {
    int frame;  // applied before this frame's step
    Op op;
    const char* name = "";
    float value = 0.0f;  // the bool, the time to play at, or the speed
    int layer = 0;
};

// Events must be sorted by frame. One cursor waits for the next event's frame, so an event out of
// order would hold back itself and those after it. Frames from 300 on are not reached.
struct Script {
    const char* name;
    std::vector<Event> events;
};

void PrintTo(const Script& s, std::ostream* os) {
    *os << s.name;
}

class ReferenceWalkTest : public AnimatorTransitionTest, public testing::WithParamInterface<Script> {};

TEST_P(ReferenceWalkTest, EveryFrameMatchesTheReference) {
    // Both controllers are held for the whole test, since the model keeps just a pointer to the
    // one in use.
    const auto figure = Figure();
    const auto walker = Walker();
    Animator& animator = Make(figure);
    ReferenceWalk reference;
    reference.Reset(*figure);
    const std::vector<Event>& events = GetParam().events;
    auto next = events.begin();
    for (int frame = 0; frame < 300; ++frame) {
        for (; next != events.end() && next->frame == frame; ++next) {
            switch (next->op) {
                case Op::Trigger:
                    animator.SetTrigger(next->name);
                    reference.Set(next->name, true);
                    break;
                case Op::Bool:
                    animator.SetBool(next->name, next->value != 0.0f);
                    reference.Set(next->name, next->value != 0.0f);
                    break;
                case Op::Play:
                    animator.Play(next->name, next->layer, next->value);
                    // Must follow the Play, as it copies the state and time that Play left on that
                    // layer.
                    reference.TakeLayer(animator, next->layer);
                    break;
                case Op::Speed:
                    // The model is not told of the speed; it gets it through the scaled delta
                    // passed to its Step.
                    animator.SetSpeed(next->value);
                    break;
                case Op::UseFigure:
                case Op::UseWalker:
                    // A swap also returns the parameters to their defaults, which is why the
                    // ControllerSwapped script sets Run again at frame 25 after the change at
                    // frame 20.
                    animator.SetController(next->op == Op::UseFigure ? figure : walker);
                    reference.Reset(*animator.controller());
                    break;
            }
        }
        Step();
        // The delta belongs to the frame just run, so this has to come after the animator's step.
        reference.Step(engine().time().deltaTime * animator.speed());
        SCOPED_TRACE(frame);
        reference.Expect(animator);
        // Once the two differ, later frames would mostly repeat the mismatch, so the test ends at
        // the first bad frame.
        if (HasFailure()) return;
    }
}

constexpr float kCarryOn = Animator::kNoRestart;

// Some entries meet edges of the rules. The Hit at frame 103 restarts the one from frame 100. On,
// played at 2.9, passes its exit time of 3.0 on the second step, going to 2.97 and then 3.03. With
// speed 0 from frame 50, the Hit of frame 55 stays set until frame 80.
INSTANTIATE_TEST_SUITE_P(Animator, ReferenceWalkTest,
                         testing::Values(Script{"ParametersBetweenFrames",
                                                {{5, Op::Bool, "Run", 1},
                                                 {40, Op::Bool, "Hold", 1},
                                                 {70, Op::Trigger, "Jump"},
                                                 {100, Op::Trigger, "Hit"},
                                                 {103, Op::Trigger, "Hit"},
                                                 {130, Op::Bool, "Run", 0},
                                                 {131, Op::Bool, "Run", 1},
                                                 {160, Op::Bool, "Hold", 0},
                                                 {200, Op::Trigger, "Jump"},
                                                 {201, Op::Trigger, "Hit"},
                                                 {240, Op::Bool, "Run", 0}}},
                                         Script{"PlayElsewhere",
                                                {{10, Op::Play, "Spin", 0.4f},
                                                 {30, Op::Play, "Hit", 0.9f},
                                                 {31, Op::Bool, "Run", 1},
                                                 {50, Op::Play, "Wave", 0.0f, 1},
                                                 {70, Op::Play, "Run", kCarryOn},
                                                 {75, Op::Bool, "Hold", 1},
                                                 {90, Op::Play, "On", 2.9f, 2},
                                                 {120, Op::Play, "Jump", 0.5f},
                                                 {121, Op::Play, "Jump", kCarryOn},
                                                 {150, Op::Play, "Idle", 0.0f},
                                                 {151, Op::Bool, "Run", 0},
                                                 {180, Op::Play, "Spin", 2.3f}}},
                                         Script{"ControllerSwapped",
                                                {{5, Op::Bool, "Run", 1},
                                                 {20, Op::UseWalker},
                                                 {25, Op::Bool, "Run", 1},
                                                 {60, Op::Bool, "Run", 0},
                                                 {90, Op::UseFigure},
                                                 {95, Op::Trigger, "Hit"},
                                                 {96, Op::Bool, "Hold", 1},
                                                 {130, Op::UseWalker},
                                                 {131, Op::Bool, "Run", 1},
                                                 {170, Op::UseFigure},
                                                 {171, Op::Trigger, "Jump"}}},
                                         Script{"SpeedChanged",
                                                {{0, Op::Speed, "", 2.5f},
                                                 {3, Op::Bool, "Run", 1},
                                                 {20, Op::Bool, "Hold", 1},
                                                 {50, Op::Speed, "", 0.0f},
                                                 {55, Op::Trigger, "Hit"},
                                                 {80, Op::Speed, "", 0.7f},
                                                 {120, Op::Bool, "Run", 0},
                                                 {150, Op::Speed, "", 4.0f},
                                                 {160, Op::Trigger, "Jump"}}}),
                         [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

}  // namespace
