/*
 * Plays the states of an AnimatorController: each layer has a current state and its progress in
 * state lengths, and the parameters are on/off values packed into bits. Callers set parameters or
 * call Play; AdvanceAll then moves time on and switches a layer when a route out of its current
 * state has its conditions and exit time met. The first layer and the inline parameter bits are
 * reached through m_playback, which points into AnimationSystem's array while the animator is
 * joined; further layers and parameters stay in the Animator.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Everything is reset before the null check, so without a controller layerCount is 0 and
// AdvanceAll passes the animator over. A new controller starts each layer in its default state and
// drops the old parameter values, but the speed is kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    Playback& playback = *m_playback;
    playback.firstLayerDescription = nullptr;
    playback.layerCount = 0;
    playback.valueBits = 0;
    m_moreLayers.clear();
    m_moreValues.clear();
    if (!m_controller) return;
    playback.layerCount = static_cast<uint32_t>(m_controller->layerCount());
    if (playback.layerCount > 0) playback.firstLayerDescription = &m_controller->layer(0);
    if (playback.layerCount > 1) m_moreLayers.resize(playback.layerCount - 1);
    for (size_t i = 0; i < playback.layerCount; ++i) Layer(i) = {m_controller->layer(i).defaultState(), 0.0f};
    const std::vector<AnimatorParameter>& parameters = m_controller->parameters();
    if (parameters.size() > kInlineValues) m_moreValues.resize(parameters.size() - kInlineValues);
    for (size_t i = 0; i < parameters.size(); ++i) SetValue(i, parameters[i].defaultValue);
}

void Animator::SetValue(size_t index, bool value) {
    if (index >= kInlineValues) {
        m_moreValues[index - kInlineValues] = value;
        return;
    }
    // The one is 64 bits wide so that the shift can reach the upper half of valueBits. From bits
    // 5, setting index 3 gives 13; clearing index 0 then gives 12.
    const uint64_t bit = uint64_t{1} << index;
    uint64_t& bits = m_playback->valueBits;
    bits = value ? bits | bit : bits & ~bit;
}

void Animator::OnEnable() {
    engine().Get<AnimationSystem>().Add(*this);
}

// Remove copies the play state back, so a disabled animator keeps its state and progress and
// resumes from there when enabled again.
void Animator::OnDisable() {
    engine().Get<AnimationSystem>().Remove(*this);
}

std::string_view Animator::OwnerName() const {
    return gameObject().name();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    PlayHash(AnimatorHash(stateName), layer, normalizedTime, fmt::format("\"{}\"", stateName));
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    PlayHash(stateHash, layer, normalizedTime, fmt::format("with hash {}", stateHash));
}

// Layer -1 searches the layers from 0 up and plays the state in the first one that has it, leaving
// the others alone. A miss changes nothing and logs a warning.
void Animator::PlayHash(int32_t stateHash, int layer, float normalizedTime, std::string_view label) {
    if (!m_controller) {
        Log::Warn("Animator on \"{}\": no controller to play state {}", OwnerName(), label);
        return;
    }
    if (layer >= layerCount() || layer < -1) {
        Log::Warn("Animator on \"{}\": no layer {} in controller \"{}\" to play state {}", OwnerName(), layer,
                  m_controller->name(), label);
        return;
    }
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? layerCount() - 1 : layer;
    for (int i = first; i <= last; ++i) {
        const int state = m_controller->layer(static_cast<size_t>(i)).FindState(stateHash);
        if (state >= 0) {
            PlayResolved(i, state, normalizedTime);
            return;
        }
    }
    Log::Warn("Animator on \"{}\": no state {} in controller \"{}\"", OwnerName(), label,
              m_controller->name());
}

void Animator::PlayResolved(int layer, int state, float normalizedTime) {
    LayerPlayback& playback = Layer(static_cast<size_t>(layer));
    const AnimatorState& info =
        m_controller->layer(static_cast<size_t>(layer)).states()[static_cast<size_t>(state)];
    if (normalizedTime == kNoRestart) {
        // kNoRestart leaves the current state running if it is the one asked for, except when it
        // does not loop and has reached 1.0: then it starts over from 0.
        const bool finished = !info.loop && playback.normalizedTime >= 1.0f;
        if (playback.state == state && !finished) return;
        normalizedTime = 0.0f;
    }
    if (!(normalizedTime > 0.0f)) normalizedTime = 0.0f;  // negative or NaN
    // A looping state may start past 1: 2.5 is halfway through its third loop. Infinity becomes 1
    // here for a state that does not loop, and 0 on the next line for one that does.
    if (!info.loop) normalizedTime = std::min(normalizedTime, 1.0f);
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
    playback.state = state;
    playback.normalizedTime = normalizedTime;
}

// A parameter of another type counts as missing, so SetBool cannot change a trigger. The setters
// log a miss; the getters quietly return false.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, bool logMissing) const {
    const char* kind = type == AnimatorParameterType::Trigger ? "trigger" : "bool";
    if (!m_controller) {
        if (logMissing) Log::Warn("Animator on \"{}\": no controller for {} \"{}\"", OwnerName(), kind, name);
        return -1;
    }
    const int index = m_controller->FindParameter(name);
    if (index < 0 || m_controller->parameters()[static_cast<size_t>(index)].type != type) {
        if (logMissing) {
            Log::Warn("Animator on \"{}\": no {} \"{}\" in controller \"{}\"", OwnerName(), kind, name,
                      m_controller->name());
        }
        return -1;
    }
    return index;
}

// The trigger stays set until a transition consumes it, ResetTrigger clears it or the controller
// is replaced. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    const int index = ParameterIndex(name, AnimatorParameterType::Trigger, true);
    if (index >= 0) SetValue(static_cast<size_t>(index), true);
}

void Animator::ResetTrigger(std::string_view name) {
    const int index = ParameterIndex(name, AnimatorParameterType::Trigger, true);
    if (index >= 0) SetValue(static_cast<size_t>(index), false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int index = ParameterIndex(name, AnimatorParameterType::Trigger, false);
    return index >= 0 && Value(static_cast<size_t>(index));
}

void Animator::SetBool(std::string_view name, bool value) {
    const int index = ParameterIndex(name, AnimatorParameterType::Bool, true);
    if (index >= 0) SetValue(static_cast<size_t>(index), value);
}

bool Animator::GetBool(std::string_view name) const {
    const int index = ParameterIndex(name, AnimatorParameterType::Bool, false);
    return index >= 0 && Value(static_cast<size_t>(index));
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerPlayback& playback = Layer(static_cast<size_t>(layer));
    const AnimatorLayer& description = m_controller->layer(static_cast<size_t>(layer));
    if (description.states().empty()) return {};
    const AnimatorState& state = description.states()[static_cast<size_t>(playback.state)];
    AnimatorStateInfo info;
    info.fullPathHash = state.fullPathHash;
    info.shortNameHash = state.shortNameHash;
    info.normalizedTime = playback.normalizedTime;
    info.length = state.length;
    info.loop = state.loop;
    info.motion = state.motion;
    info.name = state.name;
    info.fullPath = state.fullPath;
    return info;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return m_controller->layer(static_cast<size_t>(layer)).FindState(stateHash) >= 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    return m_controller ? m_controller->FindLayer(name) : -1;
}

void Animator::AdvanceAll(Playback* playbacks, Animator* const* owners, size_t count, float deltaSeconds) {
    // Stopped time skips the route tests too, so a trigger set during a pause waits for the first
    // frame in which time moves.
    if (deltaSeconds <= 0.0f) return;
    for (size_t i = 0; i < count; ++i) {
        Playback& playback = playbacks[i];
        if (playback.layerCount == 0 || !(playback.speed > 0.0f)) continue;
        const float scaled = deltaSeconds * playback.speed;
        AdvanceLayer(playback, playback.firstLayer, *playback.firstLayerDescription, owners[i], scaled);
        if (playback.layerCount > 1) [[unlikely]] {
            AdvanceLaterLayers(playback, owners[i], scaled);
        }
    }
}

// Layers run in order and share the parameters, so a trigger consumed by layer 0 is already clear
// when layer 1 is tested in the same frame.
void Animator::AdvanceLaterLayers(Playback& playback, Animator* const& owner, float deltaSeconds) {
    for (size_t i = 1; i < playback.layerCount; ++i) {
        AdvanceLayer(playback, owner->m_moreLayers[i - 1], owner->m_controller->layer(i), owner,
                     deltaSeconds);
    }
}

inline void Animator::AdvanceLayer(Playback& playback, LayerPlayback& layerPlayback,
                                   const AnimatorLayer& layer, Animator* const& owner, float deltaSeconds) {
    if (layer.plan().empty()) return;
    const AnimatorStatePlan& state = layer.plan()[static_cast<size_t>(layerPlayback.state)];
    const float before = layerPlayback.normalizedTime;
    // Half a second in a state of length 2 adds 0.25. Looping progress is not wrapped, so the
    // whole part counts finished loops, which RouteReady needs to notice a crossed loop end.
    float after = std::max(0.0f, before + deltaSeconds / state.length);
    if (!state.loop) after = std::min(after, 1.0f);
    layerPlayback.normalizedTime = after;
    if (after < state.earliestExit) return;
    // Most steps find no route whose masked conditions hold; only then is the rest of a test read.
    const AnimatorRoute* route = layer.routes().data() + state.firstRoute;
    const AnimatorRoute* end = route + state.routeCount;
    // Mask 5 with value 1 asks for parameter 0 on and parameter 2 off: values 3 pass, values 5 do
    // not. Routes are tried in stored order, so that order is their priority.
    const uint64_t values = playback.valueBits;
    while (route != end && (values & route->conditionMask) != route->conditionValue) ++route;
    if (route != end) TakeFirstReady(playback, layerPlayback, layer, owner, {route, end}, before, after);
}

// Takes the first route from routes.first on that is ready, if any (the first one's masked conditions
// hold). The parameters change only when a route fires, which ends the walk.
void Animator::TakeFirstReady(Playback& playback, LayerPlayback& layerPlayback, const AnimatorLayer& layer,
                              Animator* const& owner, RouteRange routes, float before, float after) {
    const uint64_t values = playback.valueBits;
    for (const AnimatorRoute* route = routes.first; route != routes.end; ++route) {
        if ((values & route->conditionMask) != route->conditionValue) continue;
        if (!RouteReady(*route, layer, owner, before, after)) continue;
        TakeRoute(playback, layerPlayback, *route, layer, owner);
        return;
    }
}

// The rest of a route's test, once its masked conditions hold.
bool Animator::RouteReady(const AnimatorRoute& route, const AnimatorLayer& layer, Animator* const& owner,
                          float before, float after) {
    // Checks the conditions one by one through Value, by parameter index, instead of relying on
    // the mask alone.
    if (route.readEachCondition && !owner->ConditionsHold(layer.transitions()[route.transition]))
        return false;
    switch (route.exit) {
        case AnimatorRoute::Exit::None:
            return true;
        case AnimatorRoute::Exit::Point:
            return after >= route.exitTime;
        // With exit time 0.8, a step from 1.7 to 1.85 is ready by its fraction. A step from 1.7 to
        // 2.1 has only fraction 0.1 but went from loop 1 to loop 2, so it is ready too; 1.7 to
        // 1.75 is not.
        case AnimatorRoute::Exit::EachLoop:
            // Every loop reaches the exit fraction once; a step across a loop's end passed it too.
            return after - std::floor(after) >= route.exitTime || std::floor(after) > std::floor(before);
    }
    return false;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        if (Value(static_cast<size_t>(condition.parameter)) != condition.value) return false;
    }
    return true;
}

void Animator::TakeRoute(Playback& playback, LayerPlayback& layerPlayback, const AnimatorRoute& route,
                         const AnimatorLayer& layer, Animator* const& owner) {
    playback.valueBits &= ~route.consumeMask;
    // Clears this transition's triggers by index, while bools keep their value. SetValue writes
    // through the owner's m_playback, which must therefore point at this same playback.
    if (route.readEachCondition) {
        for (const AnimatorCondition& condition : layer.transitions()[route.transition].conditions) {
            const auto parameter = static_cast<size_t>(condition.parameter);
            if (owner->m_controller->parameters()[parameter].type == AnimatorParameterType::Trigger) {
                owner->SetValue(parameter, false);
            }
        }
    }
    layerPlayback.state = route.to;
    // Time past the exit point is not carried over: the new state starts exactly at the offset,
    // and its own routes are first tested on the next advance.
    layerPlayback.normalizedTime = route.offset;
}

}  // namespace engine
