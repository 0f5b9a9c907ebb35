#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/FrameHooks.h"

namespace engine {

class CameraBrain;
class Engine;
class VirtualCamera;

// Runs the virtual cameras and the main camera's brain in the frame order of Scene.h: the cameras
// follow their targets before LateUpdate (OnCameraFollow); after LateUpdate they aim at their look-at
// targets again and every brain blends towards the live camera (OnAfterLateUpdate), so a LateUpdate
// change to a virtual camera shows in the same frame. An engine service (engine.Get<CameraSystem>());
// cameras and brains join in OnEnable and leave in OnDisable.
class CameraSystem : public FrameHooks {
public:
    explicit CameraSystem(Engine& engine) : m_engine(engine) {}
    ~CameraSystem() override;
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    // Called by VirtualCamera and CameraBrain from their OnEnable and OnDisable only.
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);

    // The live virtual camera (see VirtualCamera), or null when none is active.
    VirtualCamera* LiveCamera() const;
    size_t cameraCount() const { return m_cameras.size(); }

    void OnCameraFollow(const Time& time) override;
    void OnAfterLateUpdate(const Time& time) override;

private:
    Engine& m_engine;
    std::vector<VirtualCamera*> m_cameras;
    std::vector<CameraBrain*> m_brains;
    uint64_t m_activations = 0;
};

}  // namespace engine
