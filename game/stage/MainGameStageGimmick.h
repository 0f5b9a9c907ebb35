#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Zephra {

// Keeps a gimmick's shadows off until the craft comes near: on creation it collects the mesh and
// skinned mesh renderers of its active objects and switches their shadows off; every frame, once
// the gimmick is less than kShadowDistance ahead of the craft along z (or level or behind), it
// switches them on for good. Base of the store gate.
class MainGameStageGimmick : public engine::Component {
public:
    static constexpr float kShadowDistance = 30.0f;

    bool isShadow() const { return m_isShadow; }

protected:
    // The creation step and the per-frame step; derived gimmicks that override them call these.
    void Awake() override;
    void Update() override;

private:
    std::vector<engine::Ref<engine::MeshRenderer>> m_meshRenderers;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> m_skinMeshRenderers;
    bool m_isShadow = false;
};

}  // namespace Zephra
