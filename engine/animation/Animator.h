#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

// What one layer plays now. name and fullPath stay valid while the animator keeps its controller.
struct AnimatorStateInfo {
    int32_t fullPathHash = 0;
    int32_t shortNameHash = 0;
    // Progress through the state: 0 at its start, 1 at its end. A looping state keeps counting
    // (2.25 is a quarter into its third loop); a state that does not loop stops at 1.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds
    bool loop = false;
    PoseMotion motion = PoseMotion::None;
    std::string_view name;
    std::string_view fullPath;

    bool valid() const { return !name.empty(); }
    bool IsName(std::string_view text) const { return text == name || text == fullPath; }
};

// Plays the states of a shared AnimatorController, one state per layer, on scaled time (time scale 0
// freezes it). The animation system advances every active and enabled animator once per frame after
// Update and the routines (see Scene.h), then checks each layer's transitions. Disabling keeps the
// layers and parameters as they are; enabling again carries on from there. Every call below may be
// made at any time on the main thread, from any hook.
//
//   auto& animator = body.AddComponent<Animator>(personController);
//   animator.Play("Escape", -1, random.Range(0.0f, 0.7f));  // restarts at a random point
//   animator.SetTrigger("Fall");                             // the next step takes the transition
//   AnimatorStateInfo now = animator.GetCurrentStateInfo(0);
class Animator : public Component {
public:
    // Play's default time: carry on if the state is already playing, start it from 0 if not.
    static constexpr float kNoRestart = -std::numeric_limits<float>::infinity();

    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);

    // The hash Play and AnimatorStateInfo use; the full path of a state is "LayerName.StateName".
    static constexpr int32_t StringToHash(std::string_view text) { return AnimatorHash(text); }

    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }
    // Puts every layer in its default state at time 0 and every parameter at its default.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // A factor on the animator's time: 0 holds it, 2 plays twice as fast; negatives count as 0.
    float speed() const { return m_playback->speed; }
    void SetSpeed(float speed) { m_playback->speed = speed; }

    // Plays a state, named by its short name or full path (or their hash), on `layer`, or with
    // layer -1 on the first layer that holds it. With kNoRestart a state that is already playing
    // carries on (a state that does not loop and has reached its end starts again); any other time
    // jumps there, restarting the state (negative times count as 0). Takes effect at once. A state
    // the controller lacks, a missing layer or a missing controller logs one line and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kNoRestart);
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kNoRestart);

    // Parameters. A trigger stays set until a transition consumes it or ResetTrigger clears it. An
    // unknown name, or a name of the other kind, logs one line and changes nothing.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // The state a layer plays now; an invalid (empty) info for a layer that does not exist.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    bool HasState(int layer, int32_t stateHash) const;
    int layerCount() const { return static_cast<int>(m_playback->layerCount); }
    // The layer's index by name, or -1.
    int GetLayerIndex(std::string_view name) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct LayerPlayback {
        int state = 0;
        float normalizedTime = 0.0f;
    };
    // All a step reads of an animator with one layer and masked parameters, in half a cache line.
    // While the animator is enabled it lives in the animation system's array, so the frame's walk
    // reads these one after another; the animator keeps it itself otherwise.
    struct Playback {
        // The first layer of m_controller, which keeps it; its layers never move. Null without layers.
        const AnimatorLayer* firstLayerDescription = nullptr;
        float speed = 1.0f;
        uint32_t layerCount = 0;
        LayerPlayback firstLayer;
        uint64_t valueBits = 0;  // the parameters below kInlineValues, one bit each
    };

    // Advances every layer of each playback by deltaSeconds of scaled time and takes at most one
    // transition per layer. An owner is read only for what its playback does not hold (a second
    // layer, a later parameter).
    static void AdvanceAll(Playback* playbacks, Animator* const* owners, size_t count, float deltaSeconds);
    static void AdvanceLaterLayers(Playback& playback, Animator* const& owner, float deltaSeconds);
    static void AdvanceLayer(Playback& playback, LayerPlayback& layerPlayback, const AnimatorLayer& layer,
                             Animator* const& owner, float deltaSeconds);
    struct RouteRange {
        const AnimatorRoute* first;
        const AnimatorRoute* end;
    };
    static void TakeFirstReady(Playback& playback, LayerPlayback& layerPlayback, const AnimatorLayer& layer,
                               Animator* const& owner, RouteRange routes, float before, float after);
    static bool RouteReady(const AnimatorRoute& route, const AnimatorLayer& layer, Animator* const& owner,
                           float before, float after);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    static void TakeRoute(Playback& playback, LayerPlayback& layerPlayback, const AnimatorRoute& route,
                          const AnimatorLayer& layer, Animator* const& owner);
    void PlayResolved(int layer, int state, float normalizedTime);
    void PlayHash(int32_t stateHash, int layer, float normalizedTime, std::string_view label);
    int ParameterIndex(std::string_view name, AnimatorParameterType type, bool logMissing) const;
    std::string_view OwnerName() const;

    LayerPlayback& Layer(size_t index) {
        return index == 0 ? m_playback->firstLayer : m_moreLayers[index - 1];
    }
    const LayerPlayback& Layer(size_t index) const {
        return index == 0 ? m_playback->firstLayer : m_moreLayers[index - 1];
    }
    bool Value(size_t index) const {
        return index < kInlineValues ? ((m_playback->valueBits >> index) & 1u) != 0
                                     : m_moreValues[index - kInlineValues];
    }
    void SetValue(size_t index, bool value);

    static constexpr size_t kInlineValues = AnimatorRoute::kMaskedParameters;
    Playback m_ownPlayback;
    Playback* m_playback = &m_ownPlayback;  // own, or the animation system's while enabled
    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<LayerPlayback> m_moreLayers;  // the layers from the second on
    std::vector<bool> m_moreValues;           // the parameters from kInlineValues on
};

}  // namespace engine
