#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshDataInstance.h"
#include "engine/render/MeshRenderer.h"
#include "game/stage/FloorBox.h"

namespace Zephra {

class MainGameEscapePeople;
class MainGameStageGimmick_Enemy;

// The runtime of one placed stage, on the root of every stage template. Init (right after the
// object manager placed the stage) adds the stage's navigation data and wakes the enemies' agents,
// picks one of the two background looks at random, gathers the people and the enemies, moves
// every person back along z so that the craft meets it at its designed z, and finds the start
// gate. StartPlay opens the gate, sets the people running and aims the enemies at the rearmost
// person; every frame drops the caught and fallen people and re-aims the enemies when the list
// changed; Failed turns every enemy on the craft. Disabling (which includes destruction at the
// scene reload) removes the navigation data again.
class MainGameStageInfo : public engine::Component {
public:
    static constexpr std::string_view kStartGateTag = "GimmickStartGate";
    static constexpr float kGateOpenSeconds = 0.2f;

    using FloorBox = Zephra::FloorBox;

    struct Settings {
        std::vector<engine::Ref<engine::MeshRenderer>> clouds;  // their first material follows the look
        engine::NavMeshData navMeshData;                        // the enemies' walkable surface
        std::vector<FloorBox> floor;
    };

    explicit MainGameStageInfo(Settings settings)
        : m_clouds(std::move(settings.clouds)),
          m_navMeshData(std::move(settings.navMeshData)),
          m_floor(std::move(settings.floor)) {}

    // The x span (left, right) of the floor at forward position z: every box reaching z, else the
    // nearest boxes along z; none without a floor. In the boxes' coordinates (FloorSpan) or in world
    // coordinates of the placed stage (FloorSpanAt; the stage is placed unrotated and unscaled).
    static std::optional<engine::Vec2> FloorSpan(const std::vector<FloorBox>& floor, float z);
    std::optional<engine::Vec2> FloorSpanAt(float worldZ) const;

    // Called once by the object manager right after it placed the stage.
    void Init();
    // Called by the object manager at the end of the start effect.
    void StartPlay();
    // Called by the object manager when the stage is failed.
    void Failed();

    // The people still on the run, rearmost (smallest z) first.
    const std::vector<engine::Ref<MainGameEscapePeople>>& escapePeoples() const { return m_escapePeoples; }
    const std::vector<engine::Ref<MainGameStageGimmick_Enemy>>& enemys() const { return m_enemys; }
    engine::GameObject* startGate() const { return m_startGate.get(); }
    engine::NavMeshDataInstance navMeshinstance() const { return m_navMeshinstance; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void AddNavigation();
    void ApplyBackground();
    void PlacePeople();
    void AimEnemiesAt(engine::Transform* target);
    void OpenStartGate();

    std::vector<engine::Ref<engine::MeshRenderer>> m_clouds;
    engine::NavMeshData m_navMeshData;
    std::vector<FloorBox> m_floor;
    engine::NavMeshDataInstance m_navMeshinstance;
    std::vector<engine::Ref<MainGameEscapePeople>> m_escapePeoples;
    // Changes to who is on the run: the gathering here and every person leaving it (see
    // MainGameEscapePeople::CountLeavingIn); the list is read again only when it moved.
    std::shared_ptr<uint64_t> m_runChanges = std::make_shared<uint64_t>(0);
    uint64_t m_runChangesSeen = 0;
    std::vector<engine::Ref<MainGameStageGimmick_Enemy>> m_enemys;
    engine::Ref<engine::GameObject> m_startGate;
};

}  // namespace Zephra
