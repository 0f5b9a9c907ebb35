/*
 * Keeps the lists of virtual cameras and brains, picks the live camera and drives them in two
 * passes per frame. The lists hold plain pointers, so a camera or brain must leave through Remove
 * before it is destroyed. The second pass aims the cameras before the brains blend, because the
 * brains read the poses that the aim leaves.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"

namespace engine {

CameraSystem::~CameraSystem() {
    m_engine.RemoveHooks(this);
}

void CameraSystem::Add(VirtualCamera& camera) {
    // Stamped even when the camera is already listed, so the latest activation wins ties: of two
    // equal priorities stamped 3 and 5, the 5 is live.
    camera.m_activation = ++m_activations;
    if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end())
        m_cameras.push_back(&camera);
}

void CameraSystem::Remove(VirtualCamera& camera) {
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), &camera), m_cameras.end());
}

void CameraSystem::Add(CameraBrain& brain) {
    if (std::find(m_brains.begin(), m_brains.end(), &brain) == m_brains.end()) m_brains.push_back(&brain);
}

void CameraSystem::Remove(CameraBrain& brain) {
    m_brains.erase(std::remove(m_brains.begin(), m_brains.end(), &brain), m_brains.end());
}

VirtualCamera* CameraSystem::LiveCamera() const {
    VirtualCamera* live = nullptr;
    for (VirtualCamera* camera : m_cameras) {
        if (!live || camera->priority() > live->priority() ||
            (camera->priority() == live->priority() && camera->m_activation > live->m_activation)) {
            live = camera;
        }
    }
    return live;
}

// Neither pass calls game code, so the lists cannot change while they are walked.
void CameraSystem::OnCameraFollow(const Time& /*time*/) {
    for (VirtualCamera* camera : m_cameras) {
        // Move first, as the aim is taken from the new position.
        camera->ApplyFollow();
        camera->ApplyLookAt();
    }
}

void CameraSystem::OnAfterLateUpdate(const Time& time) {
    for (VirtualCamera* camera : m_cameras) camera->ApplyLookAt();
    VirtualCamera* live = LiveCamera();
    for (CameraBrain* brain : m_brains) brain->Blend(live, time);
}

}  // namespace engine
