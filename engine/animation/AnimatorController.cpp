/*
 * Builds the layers, states, transitions and parameters of a controller, and compiles each layer's
 * transitions into flat per-state tables for playback. Names are resolved to indices as each call
 * is made, so a state must be added before a transition or default names it, and a parameter
 * before a condition does. Those indices stay valid because states, transitions and parameters are
 * only ever appended. Every call that changes states or transitions ends in RebuildPlan, which
 * calls MakeRoute once for each state a transition can leave.
 */
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

// Scans in the order added and compares both hashes, so one lookup serves "Idle" and "Base.Idle"
// alike. AddState keeps the result unambiguous by refusing a state whose hashes are already taken.
int AnimatorLayer::FindState(int32_t hash) const {
    for (size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].shortNameHash == hash || m_states[i].fullPathHash == hash) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorLayer::RequireState(std::string_view name) const {
    const int index = FindState(name);
    if (index < 0) {
        throw std::invalid_argument(fmt::format(
            "animator controller \"{}\": layer \"{}\" has no state \"{}\"", m_owner->name(), m_name, name));
    }
    return index;
}

AnimatorLayer& AnimatorLayer::AddState(std::string_view name, float lengthSeconds, bool loop,
                                       PoseMotion motion) {
    if (name.empty()) {
        throw std::invalid_argument(fmt::format(
            "animator controller \"{}\": a state of layer \"{}\" has no name", m_owner->name(), m_name));
    }
    AnimatorState state;
    state.name = std::string(name);
    state.fullPath = m_name + "." + state.name;
    state.shortNameHash = AnimatorHash(state.name);
    state.fullPathHash = AnimatorHash(state.fullPath);
    // Compares hashes, not text, so two different names that collide are refused as duplicates
    // too. Both new hashes are looked up because FindState matches either kind.
    if (FindState(state.shortNameHash) >= 0 || FindState(state.fullPathHash) >= 0) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\": layer \"{}\" already has a state \"{}\"",
                        m_owner->name(), m_name, name));
    }
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite
    // then rejects infinity. All checks run before push_back, so a refused state leaves the layer
    // unchanged.
    if (!(lengthSeconds > 0.0f) || !std::isfinite(lengthSeconds)) {
        throw std::invalid_argument(fmt::format(
            "animator controller \"{}\": state \"{}\" needs a positive length", m_owner->name(), name));
    }
    state.length = lengthSeconds;
    state.loop = loop;
    state.motion = motion;
    m_states.push_back(std::move(state));
    RebuildPlan();
    return *this;
}

AnimatorLayer& AnimatorLayer::SetDefaultState(std::string_view name) {
    m_defaultState = RequireState(name);
    return *this;
}

AnimatorLayer::TransitionBuilder AnimatorLayer::AddTransition(std::string_view from, std::string_view to) {
    AnimatorTransition transition;
    // Both names are resolved before anything is stored, so an unknown one throws without leaving
    // a half-made transition.
    transition.from = RequireState(from);
    transition.to = RequireState(to);
    m_transitions.push_back(transition);
    RebuildPlan();
    // The builder gets an index, not a reference, so it still finds its transition after later
    // additions reallocate m_transitions.
    return TransitionBuilder(*this, m_transitions.size() - 1);
}

AnimatorLayer::TransitionBuilder AnimatorLayer::AddTransitionFromAnyState(std::string_view to) {
    AnimatorTransition transition;
    transition.from = AnimatorTransition::kAnyState;
    transition.to = RequireState(to);
    m_transitions.push_back(transition);
    RebuildPlan();
    return TransitionBuilder(*this, m_transitions.size() - 1);
}

AnimatorRoute AnimatorLayer::MakeRoute(uint32_t index) const {
    const AnimatorTransition& transition = m_transitions[index];
    AnimatorRoute route;
    route.transition = index;
    route.to = transition.to;
    const bool targetLoops = m_states[static_cast<size_t>(transition.to)].loop;
    // A looping target may start at 2.25, a quarter into its third loop, but a target that does
    // not loop ends at 1, so a larger offset is cut to that.
    route.offset = targetLoops ? transition.offset : std::min(transition.offset, 1.0f);
    for (const AnimatorCondition& condition : transition.conditions) {
        const auto parameter = static_cast<size_t>(condition.parameter);
        // The masks have 64 bits, so a condition on parameter 64 or later cannot be expressed in
        // them and is left to the one-by-one check.
        if (parameter >= AnimatorRoute::kMaskedParameters) {
            route.readEachCondition = true;
            continue;
        }
        const uint64_t bit = uint64_t{1} << parameter;
        const uint64_t value = condition.value ? bit : 0;
        // One value bit cannot ask for both true and false. With parameter 3 wanted true and then
        // false, the bit is 8: the first condition sets mask and value to 8, the second wants 0,
        // and the mismatch sets readEachCondition. Repeating a condition with the same value
        // changes nothing.
        if ((route.conditionMask & bit) && (route.conditionValue & bit) != value)
            route.readEachCondition = true;
        route.conditionMask |= bit;
        route.conditionValue |= value;
        if (m_owner->parameters()[parameter].type == AnimatorParameterType::Trigger) route.consumeMask |= bit;
    }
    // A hair of slack, so a state of whole frames reaches its end on its last frame despite float sums.
    route.exitTime = (transition.hasExitTime ? transition.exitTime : 1.0f) - 1e-5f;
    return route;
}

// Rebuilds both tables from scratch, as one new state or condition can shift every later range. An
// any-state transition is copied into the range of each state it may leave, so a step scans one
// contiguous run. With states 0 to 2, an any-state transition to 2 and another from 0 to 1, the
// ranges (first, count) are (0, 2), (2, 1) and (3, 0).
void AnimatorLayer::RebuildPlan() {
    m_plan.assign(m_states.size(), {});
    m_routes.clear();
    for (size_t s = 0; s < m_states.size(); ++s) {
        AnimatorStatePlan& plan = m_plan[s];
        plan.length = m_states[s].length;
        plan.loop = m_states[s].loop;
        plan.firstRoute = static_cast<uint32_t>(m_routes.size());
        // Infinity is the starting value for the minimum below, and it remains for a state without
        // routes, whose time can never reach it.
        plan.earliestExit = std::numeric_limits<float>::infinity();
        const auto state = static_cast<int>(s);
        const auto leaves = [&](const AnimatorTransition& t, bool anyState) {
            if (anyState) {
                // The self check applies to any-state transitions alone; one added explicitly from
                // a state to itself is always kept.
                return t.from == AnimatorTransition::kAnyState && (t.to != state || t.canTransitionToSelf);
            }
            return t.from == state;
        };
        for (bool anyState : {true, false}) {
            for (uint32_t i = 0; i < m_transitions.size(); ++i) {
                if (!leaves(m_transitions[i], anyState)) continue;
                AnimatorRoute route = MakeRoute(i);
                const AnimatorTransition& t = m_transitions[i];
                // A route with conditions and no exit time keeps Exit::None. On a looping state an
                // exit at 0.5 becomes EachLoop, while one at 2.5 is a Point reached once in the
                // third loop.
                if (t.hasExitTime || t.conditions.empty()) {
                    route.exit = plan.loop && route.exitTime < 1.0f ? AnimatorRoute::Exit::EachLoop
                                                                    : AnimatorRoute::Exit::Point;
                }
                // Only a point in time can be waited for without looking at the routes.
                const float earliest = route.exit == AnimatorRoute::Exit::Point
                                           ? route.exitTime
                                           : -std::numeric_limits<float>::infinity();
                // One route that is not a Point pulls the minimum to minus infinity, so the
                // state's routes are examined on every step. With Points at 0.8 and 1 alone, it is
                // about 0.79999.
                plan.earliestExit = std::min(plan.earliestExit, earliest);
                m_routes.push_back(route);
            }
        }
        plan.routeCount = static_cast<uint32_t>(m_routes.size()) - plan.firstRoute;
    }
}

namespace {

int RequireParameter(const AnimatorController& controller, std::string_view name,
                     AnimatorParameterType type) {
    const int index = controller.FindParameter(name);
    const char* kind = type == AnimatorParameterType::Trigger ? "trigger" : "bool";
    // The index test must come first, since -1 cast to size_t would read far outside the vector. A
    // parameter of the wrong kind gets the same error as an unknown one.
    if (index < 0 || controller.parameters()[static_cast<size_t>(index)].type != type) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\": no {} parameter \"{}\"", controller.name(), kind, name));
    }
    return index;
}

}  // namespace

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::IfTrigger(std::string_view trigger) {
    const int index = RequireParameter(*m_layer->m_owner, trigger, AnimatorParameterType::Trigger);
    transition().conditions.push_back({index, true});
    return Changed();
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::IfBool(std::string_view parameter,
                                                                           bool value) {
    const int index = RequireParameter(*m_layer->m_owner, parameter, AnimatorParameterType::Bool);
    transition().conditions.push_back({index, value});
    return Changed();
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::WithExitTime(float normalizedTime) {
    transition().hasExitTime = true;
    // With 0.0f as the first argument, std::max returns 0 for NaN as well as for negatives. There
    // is no upper limit here.
    transition().exitTime = std::max(0.0f, normalizedTime);
    return Changed();
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::WithOffset(float normalizedTime) {
    // Only the lower bound is applied here; the upper one depends on whether the target loops, so
    // MakeRoute applies it.
    transition().offset = std::max(0.0f, normalizedTime);
    return Changed();
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::ToSelf(bool allowed) {
    transition().canTransitionToSelf = allowed;
    return Changed();
}

AnimatorLayer& AnimatorController::AddLayer(std::string_view name) {
    if (FindLayer(name) >= 0) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\" already has a layer \"{}\"", m_name, name));
    }
    // Each layer is allocated separately, so references to it, and the pointers builders hold,
    // survive later AddLayer calls that grow the vector.
    m_layers.push_back(std::make_unique<AnimatorLayer>(*this, std::string(name)));
    return *m_layers.back();
}

// Bools and triggers share one list and one set of names. A parameter's position in it is also its
// bit number in the route masks, so the first 64 added get the masked check.
AnimatorController& AnimatorController::AddBool(std::string_view name, bool defaultValue) {
    if (FindParameter(name) >= 0) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\" already has a parameter \"{}\"", m_name, name));
    }
    m_parameters.push_back(
        {std::string(name), AnimatorHash(name), AnimatorParameterType::Bool, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string_view name) {
    if (FindParameter(name) >= 0) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\" already has a parameter \"{}\"", m_name, name));
    }
    m_parameters.push_back({std::string(name), AnimatorHash(name), AnimatorParameterType::Trigger, false});
    return *this;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i]->name() == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// A short name used in two layers appears twice, as nothing is merged.
std::vector<std::string> AnimatorController::StateNames() const {
    std::vector<std::string> names;
    for (const auto& layer : m_layers) {
        for (const AnimatorState& state : layer->states()) names.push_back(state.name);
    }
    return names;
}

// Accepts a full path as well as a short name, because the layer lookup matches either hash.
bool AnimatorController::HasState(std::string_view name) const {
    for (const auto& layer : m_layers) {
        if (layer->FindState(name) >= 0) return true;
    }
    return false;
}

}  // namespace engine
