/*
 * Runs one placed stage from its placement to its removal. Init must come before the other calls,
 * because it fills the lists and finds the gate that StartPlay, Failed and Update work on.
 * PlacePeople leaves m_escapePeoples sorted by z, and Update removes entries without disturbing
 * that order, so the front entry serves as the enemies' target. The shared counter m_runChanges
 * tells Update when the list has to be filtered again.
 */
#include "game/stage/MainGameStageInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"

namespace Zephra {
namespace {

using People = MainGameEscapePeople;

// Wraps the found components in Refs, so that one destroyed later reads as empty instead of
// dangling.
template <typename T>
std::vector<engine::Ref<T>> ActiveInChildren(const engine::GameObject& root) {
    std::vector<engine::Ref<T>> found;
    for (T* component : root.GetComponentsInChildren<T>()) found.emplace_back(component);
    return found;
}

}  // namespace

std::optional<engine::Vec2> MainGameStageInfo::FloorSpan(const std::vector<FloorBox>& floor, float z) {
    return FloorBox::SpanAt(floor, z);
}

// Takes the stage's z off before the lookup and adds its x to both ends afterwards. For a stage at
// x 10, z 100, a query at z 130 looks up 30, and a span of (-4, 4) comes back as (6, 14).
std::optional<engine::Vec2> MainGameStageInfo::FloorSpanAt(float worldZ) const {
    const engine::Vec3 origin = transform().position();
    const std::optional<engine::Vec2> span = FloorSpan(m_floor, worldZ - origin.z);
    if (!span) return std::nullopt;
    return *span + engine::Vec2(origin.x);
}

void MainGameStageInfo::Init() {
    AddNavigation();
    ApplyBackground();
    PlacePeople();
    m_enemys = ActiveInChildren<MainGameStageGimmick_Enemy>(gameObject());
    m_startGate = scene().FindWithTag(kStartGateTag);
}

void MainGameStageInfo::AddNavigation() {
    // The instance is kept because OnDisable needs it to remove the same data.
    m_navMeshinstance = scene().System<engine::NavigationSystem>().AddData(m_navMeshData);
    // The agents wait, disabled, in the templates until there is a surface to stand on.
    for (MainGameStageGimmick_Enemy* enemy :
         gameObject().GetComponentsInChildren<MainGameStageGimmick_Enemy>()) {
        if (auto* agent = enemy->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
    }
}

void MainGameStageInfo::ApplyBackground() {
    const MainGameDefine& define = MainGameDefine::instance();
    const int look = engine().random().Range(0, static_cast<int>(MainGameDefine::BackGround::Max));
    // With fewer entries than looks, the drawn number may have none; the camera and the clouds
    // then stay as they are.
    if (static_cast<size_t>(look) >= define.bgInfo().size()) return;
    const MainGameDefine::BackGroundInfo& info = define.bgInfo()[static_cast<size_t>(look)];
    if (engine::Camera* camera = engine::Camera::Main(engine())) camera->SetBackgroundColor(info.color);
    const engine::MaterialPtr cloudMaterial = info.FindCloudMaterial(engine());
    if (!cloudMaterial) return;
    for (const engine::Ref<engine::MeshRenderer>& cloud : m_clouds) {
        if (!cloud) continue;
        // The list is edited as a copy and set back whole, so that materials after the first are
        // kept.
        std::vector<engine::MaterialPtr> materials = cloud->materials();
        if (materials.empty()) {
            materials.push_back(cloudMaterial);
        } else {
            materials.front() = cloudMaterial;
        }
        cloud->SetMaterials(std::move(materials));
    }
}

void MainGameStageInfo::PlacePeople() {
    // The division by 100 cancels out in the placement below, where only the ratio of the two
    // speeds counts.
    const float escapeFactor = MainGameDefine::instance().escapeSpeed() / 100.0f;
    const float playerFactor = MainGameDefine::instance().playerSpeed() / 100.0f;
    m_escapePeoples = ActiveInChildren<People>(gameObject());
    for (const engine::Ref<People>& person : m_escapePeoples) person->CountLeavingIn(m_runChanges);
    ++*m_runChanges;  // someone may have left before the count was handed out
    // Guards the division by playerFactor; without it a zero speed would send people to infinite
    // or undefined positions.
    if (playerFactor > 0.0f) {
        // People and craft set off together: each person moves on for as long as the craft needs
        // to reach its designed z, so it is met exactly there.
        for (const engine::Ref<People>& person : m_escapePeoples) {
            engine::Vec3 position = person->transform().position();
            // Takes the craft as starting at z 0. With an escape speed of 50 and a craft speed of
            // 100, a person designed at z 40 starts at 40 - 0.5 * 40 = 20 and runs the missing 20
            // while the craft covers 40.
            position.z -= escapeFactor * (position.z / playerFactor);
            person->transform().SetPosition(position);
        }
    } else {
        engine::Log::Error("stage: the craft's speed factor is not positive; people stay where designed");
    }
    // Sorted after the move, not before: the move scales z by 1 - escape / player, which reverses
    // the order when people are faster than the craft.
    std::sort(m_escapePeoples.begin(), m_escapePeoples.end(),
              [](const engine::Ref<People>& a, const engine::Ref<People>& b) {
                  return a->transform().position().z < b->transform().position().z;
              });
}

void MainGameStageInfo::StartPlay() {
    OpenStartGate();
    for (const engine::Ref<People>& person : m_escapePeoples) {
        if (person) person->StartEscape();
    }
    // With nobody to chase, the enemies are left without a new target; one that has none follows
    // the craft's lane.
    if (!m_escapePeoples.empty() && m_escapePeoples.front()) {
        AimEnemiesAt(&m_escapePeoples.front()->transform());
    }
}

void MainGameStageInfo::OpenStartGate() {
    if (!m_startGate) return;
    engine().Get<engine::TweenManager>().Rotate(m_startGate->transform(), engine::Vec3(90.0f, 0.0f, 0.0f),
                                                kGateOpenSeconds, engine::RotateMode::Shortest);
    // The obstacle goes at once, without waiting for the gate's turn to finish.
    if (auto* obstacle = m_startGate->GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(false);
}

void MainGameStageInfo::Failed() {
    AimEnemiesAt(WorkMainGame::s_playerTransform.get());
}

// Each call also draws a new sideways offset for every enemy, even when the target stays the same.
void MainGameStageInfo::AimEnemiesAt(engine::Transform* target) {
    for (const engine::Ref<MainGameStageGimmick_Enemy>& enemy : m_enemys) {
        if (enemy) enemy->ChangeTargetTransform(target);
    }
}

void MainGameStageInfo::Update() {
    if (*m_runChanges == m_runChangesSeen) return;
    m_runChangesSeen = *m_runChanges;
    // People are never destroyed during play; should one be, it just leaves the list.
    std::erase_if(m_escapePeoples, [](const engine::Ref<People>& person) { return !person; });
    const auto caughtOrFallen = [](const engine::Ref<People>& person) {
        return person->state() == People::State::BeRescued || person->state() == People::State::Falled;
    };
    // The counter can move without anyone here being caught or fallen, as after the extra step in
    // PlacePeople; the enemies then keep their target and offset.
    if (std::erase_if(m_escapePeoples, caughtOrFallen) == 0) return;
    // After the last person is gone the enemies are not re-aimed and keep the target they had.
    if (m_escapePeoples.empty()) return;
    AimEnemiesAt(&m_escapePeoples.front()->transform());
}

void MainGameStageInfo::OnDisable() {
    if (!m_navMeshinstance.valid()) return;
    // The navigation system may be gone already when the scene is torn down, so it is looked up
    // and tested.
    if (auto* navigation = scene().FindSystem<engine::NavigationSystem>())
        navigation->RemoveData(m_navMeshinstance);
    // Forgetting the instance keeps a second disable from removing it again.
    m_navMeshinstance = {};
}

}  // namespace Zephra
