/*
 * Two file-local templates serve both renderer types: one gathers the renderers and silences their
 * shadows in Awake, the other switches them on again from Update. Update polls the distance to the
 * craft until m_isShadow latches, after which it returns at once.
 */
#include "game/stage/MainGameStageGimmick.h"

#include "app/WorkMainGame.h"
#include "engine/core/GameObject.h"

namespace Zephra {
namespace {

template <typename R>
std::vector<engine::Ref<R>> CollectWithoutShadows(const engine::GameObject& root) {
    std::vector<engine::Ref<R>> collected;
    for (R* renderer : root.GetComponentsInChildren<R>()) {
        renderer->SetShadowCasting(false);
        collected.emplace_back(renderer);
    }
    return collected;
}

template <typename R>
void SwitchShadowsOn(const std::vector<engine::Ref<R>>& renderers) {
    for (const engine::Ref<R>& renderer : renderers) {
        // A renderer destroyed since Awake leaves an empty Ref and is skipped.
        if (renderer) renderer->SetShadowCasting(true);
    }
}

}  // namespace

void MainGameStageGimmick::Awake() {
    m_meshRenderers = CollectWithoutShadows<engine::MeshRenderer>(gameObject());
    m_skinMeshRenderers = CollectWithoutShadows<engine::SkinnedMeshRenderer>(gameObject());
}

void MainGameStageGimmick::Update() {
    if (m_isShadow) return;
    const engine::Transform* player = WorkMainGame::s_playerTransform.get();
    if (!player) return;
    // Signed: a gimmick at z 50 with the craft at z 25 gives 25, which is near enough, and one
    // already passed gives a negative value, which also counts as near.
    const float ahead = transform().position().z - player->position().z;
    if (ahead >= kShadowDistance) return;
    SwitchShadowsOn(m_meshRenderers);
    SwitchShadowsOn(m_skinMeshRenderers);
    m_isShadow = true;
}

}  // namespace Zephra
