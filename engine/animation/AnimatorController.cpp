#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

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
    if (FindState(state.shortNameHash) >= 0 || FindState(state.fullPathHash) >= 0) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\": layer \"{}\" already has a state \"{}\"",
                        m_owner->name(), m_name, name));
    }
    if (!(lengthSeconds > 0.0f) || !std::isfinite(lengthSeconds)) {
        throw std::invalid_argument(fmt::format(
            "animator controller \"{}\": state \"{}\" needs a positive length", m_owner->name(), name));
    }
    state.length = lengthSeconds;
    state.loop = loop;
    state.motion = motion;
    m_states.push_back(std::move(state));
    return *this;
}

AnimatorLayer& AnimatorLayer::SetDefaultState(std::string_view name) {
    m_defaultState = RequireState(name);
    return *this;
}

AnimatorLayer::TransitionBuilder AnimatorLayer::AddTransition(std::string_view from, std::string_view to) {
    AnimatorTransition transition;
    transition.from = RequireState(from);
    transition.to = RequireState(to);
    m_transitions.push_back(transition);
    return TransitionBuilder(*this, m_transitions.size() - 1);
}

AnimatorLayer::TransitionBuilder AnimatorLayer::AddTransitionFromAnyState(std::string_view to) {
    AnimatorTransition transition;
    transition.from = AnimatorTransition::kAnyState;
    transition.to = RequireState(to);
    m_transitions.push_back(transition);
    return TransitionBuilder(*this, m_transitions.size() - 1);
}

namespace {

int RequireParameter(const AnimatorController& controller, std::string_view name,
                     AnimatorParameterType type) {
    const int index = controller.FindParameter(name);
    const char* kind = type == AnimatorParameterType::Trigger ? "trigger" : "bool";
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
    return *this;
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::IfBool(std::string_view parameter,
                                                                           bool value) {
    const int index = RequireParameter(*m_layer->m_owner, parameter, AnimatorParameterType::Bool);
    transition().conditions.push_back({index, value});
    return *this;
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::WithExitTime(float normalizedTime) {
    transition().hasExitTime = true;
    transition().exitTime = std::max(0.0f, normalizedTime);
    return *this;
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::WithOffset(float normalizedTime) {
    transition().offset = std::max(0.0f, normalizedTime);
    return *this;
}

AnimatorLayer::TransitionBuilder& AnimatorLayer::TransitionBuilder::ToSelf(bool allowed) {
    transition().canTransitionToSelf = allowed;
    return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string_view name) {
    if (FindLayer(name) >= 0) {
        throw std::invalid_argument(
            fmt::format("animator controller \"{}\" already has a layer \"{}\"", m_name, name));
    }
    m_layers.push_back(std::make_unique<AnimatorLayer>(*this, std::string(name)));
    return *m_layers.back();
}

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

std::vector<std::string> AnimatorController::StateNames() const {
    std::vector<std::string> names;
    for (const auto& layer : m_layers) {
        for (const AnimatorState& state : layer->states()) names.push_back(state.name);
    }
    return names;
}

bool AnimatorController::HasState(std::string_view name) const {
    for (const auto& layer : m_layers) {
        if (layer->FindState(name) >= 0) return true;
    }
    return false;
}

}  // namespace engine
