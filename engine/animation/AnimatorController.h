#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/PoseMotion.h"

namespace engine {

// A stable 32-bit hash of a state or parameter name (FNV-1a over the bytes). The same text gives the
// same value on every run and platform, so content may keep hashes as constants.
constexpr int32_t AnimatorHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

// One clip-like state: a name, a length in seconds, whether it loops and the motion it shows.
struct AnimatorState {
    std::string name;
    std::string fullPath;  // "LayerName.StateName"
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;
    float length = 1.0f;
    bool loop = false;
    PoseMotion motion = PoseMotion::None;
};

// A condition on one parameter: a trigger that is set, or a bool that equals `value`.
struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters()
    bool value = true;
};

// A transition of one layer, checked once per animator step after time has advanced. It fires when all
// its conditions hold and, with an exit time, once the source state has reached it (for a looping
// state with an exit time below 1: in every loop, once the loop's fraction has reached it). Firing
// switches at once (no cross-fade) to `to` at normalised time `offset` and consumes the triggers of
// its conditions.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;  // state index in the layer, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController;

// One transition as a step reads it. Conditions on the first kMaskedParameters parameters are bit
// masks over the animator's parameter bits; the others are read from the transition itself.
struct AnimatorRoute {
    static constexpr size_t kMaskedParameters = 64;
    enum class Exit : uint8_t {
        None,      // conditions only: may fire on any step
        Point,     // once the state's time reaches exitTime
        EachLoop,  // a looping state's exit below 1: in every loop, or on a step across a loop's end
    };
    uint64_t conditionMask = 0;   // the masked parameters its conditions read
    uint64_t conditionValue = 0;  // the values they need
    uint64_t consumeMask = 0;     // the masked triggers it consumes
    // Its conditions are read one by one too: some read a later parameter, or two ask one parameter
    // for both values (it never fires then).
    bool readEachCondition = false;
    Exit exit = Exit::None;
    int to = 0;
    float exitTime = 0.0f;    // with the slack a step's float sums need
    float offset = 0.0f;      // the target's time on firing
    uint32_t transition = 0;  // index into AnimatorLayer::transitions()
};

// What a step reads of the state an animator plays: its time base and the routes that may leave it
// (any-state ones first, then its own, each in the order added). A step whose time stays below
// earliestExit cannot fire any of them.
struct AnimatorStatePlan {
    float length = 1.0f;
    bool loop = false;
    float earliestExit = 0.0f;
    uint32_t firstRoute = 0;
    uint32_t routeCount = 0;
};

// A named layer: its states (the first added is the default), and its transitions. Filled through
// AnimatorController's builder calls; read-only once an animator uses the controller.
class AnimatorLayer {
public:
    AnimatorLayer(AnimatorController& owner, std::string name) : m_owner(&owner), m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    const std::vector<AnimatorState>& states() const { return m_states; }
    const std::vector<AnimatorTransition>& transitions() const { return m_transitions; }
    int defaultState() const { return m_defaultState; }
    // Derived from the states and transitions by every builder call, so it always matches them.
    const std::vector<AnimatorStatePlan>& plan() const { return m_plan; }
    const std::vector<AnimatorRoute>& routes() const { return m_routes; }

    // Index of the state whose short name or full path has this hash (or this text), or -1.
    int FindState(int32_t hash) const;
    int FindState(std::string_view name) const { return FindState(AnimatorHash(name)); }

    // Builder calls, used by content code while it builds the controller. They throw
    // std::invalid_argument on a duplicate or unknown name or a length that is not positive.
    // A transition given neither a condition nor an exit time waits for the end of its state, as if
    // given WithExitTime(1). `motion` is what a figure playing the state shows.
    AnimatorLayer& AddState(std::string_view name, float lengthSeconds, bool loop,
                            PoseMotion motion = PoseMotion::None);
    AnimatorLayer& SetDefaultState(std::string_view name);
    class TransitionBuilder;
    TransitionBuilder AddTransition(std::string_view from, std::string_view to);
    TransitionBuilder AddTransitionFromAnyState(std::string_view to);

private:
    friend class TransitionBuilder;
    int RequireState(std::string_view name) const;
    void RebuildPlan();
    AnimatorRoute MakeRoute(uint32_t index) const;

    AnimatorController* m_owner;
    std::string m_name;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    int m_defaultState = 0;
    std::vector<AnimatorStatePlan> m_plan;  // one per state
    std::vector<AnimatorRoute> m_routes;
};

// Adds conditions and options to the transition just added. Each call validates at once and throws
// std::invalid_argument on an unknown parameter or a bool used as a trigger (and the reverse).
class AnimatorLayer::TransitionBuilder {
public:
    TransitionBuilder(AnimatorLayer& layer, size_t index) : m_layer(&layer), m_index(index) {}

    TransitionBuilder& IfTrigger(std::string_view trigger);
    TransitionBuilder& IfBool(std::string_view parameter, bool value);
    TransitionBuilder& WithExitTime(float normalizedTime);
    TransitionBuilder& WithOffset(float normalizedTime);
    TransitionBuilder& ToSelf(bool allowed = true);

private:
    AnimatorTransition& transition() const { return m_layer->m_transitions[m_index]; }
    TransitionBuilder& Changed() {
        m_layer->RebuildPlan();
        return *this;
    }

    AnimatorLayer* m_layer;
    size_t m_index;
};

// The shared description of an animated thing: layers of states, bool and trigger parameters and the
// transitions between states. Built once by content code, then handed to animators as
// std::shared_ptr<const AnimatorController>; it must not change after an animator holds it.
//
//   auto controller = std::make_shared<AnimatorController>("Person");
//   controller->AddTrigger("Fall");
//   controller->AddBool("Attack");
//   controller->AddLayer("Base").AddState("Idle", 1.0f, true, PoseMotion::Idle)
//       .AddState("Escape", 0.6f, true, PoseMotion::Run).AddState("Fall", 1.2f, false, PoseMotion::Fall);
//   controller->layer(0).AddTransitionFromAnyState("Fall").IfTrigger("Fall");
class AnimatorController {
public:
    explicit AnimatorController(std::string name) : m_name(std::move(name)) {}
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& name() const { return m_name; }

    // Builder calls (content code, before any animator uses the controller); throw
    // std::invalid_argument on a duplicate name.
    AnimatorLayer& AddLayer(std::string_view name);
    AnimatorController& AddBool(std::string_view name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string_view name);

    size_t layerCount() const { return m_layers.size(); }
    AnimatorLayer& layer(size_t index) { return *m_layers.at(index); }
    const AnimatorLayer& layer(size_t index) const { return *m_layers.at(index); }
    int FindLayer(std::string_view name) const;

    const std::vector<AnimatorParameter>& parameters() const { return m_parameters; }
    int FindParameter(std::string_view name) const;

    // Every state's short name, layer by layer, in the order added (for checks that content provides
    // the states the game plays).
    std::vector<std::string> StateNames() const;
    bool HasState(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return FindParameter(name) >= 0; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<AnimatorLayer>> m_layers;
    std::vector<AnimatorParameter> m_parameters;
};

}  // namespace engine
