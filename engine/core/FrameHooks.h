#pragma once

namespace engine {

struct Time;

// Frame-phase callbacks of engine services and scene systems (physics, navigation, tweens, UI
// events, cameras, the renderer). The engine calls them in the order fixed in Scene.h; within one
// phase, lower hookOrder() first. A hook must not destroy objects directly (Scene::Destroy defers).
class FrameHooks {
public:
    virtual ~FrameHooks() = default;

    virtual int hookOrder() const { return 0; }

    // After every component's FixedUpdate of one physics step (h seconds of scaled time).
    virtual void OnFixedStep(float /*h*/) {}
    // Before Update: input and UI events.
    virtual void OnInput(const Time& /*time*/) {}
    // After Update and the routine step: tweens, delayed calls, agents, animators, particles.
    virtual void OnAfterUpdate(const Time& /*time*/) {}
    // Before LateUpdate: virtual cameras follow their targets.
    virtual void OnCameraFollow(const Time& /*time*/) {}
    // After LateUpdate: the main camera's blend.
    virtual void OnAfterLateUpdate(const Time& /*time*/) {}
    // Drawing, when a window exists. Reads the scene, never changes it.
    virtual void OnRender() {}
    // After the frame's destroys and before a requested scene load.
    virtual void OnEndOfFrame() {}
};

}  // namespace engine
