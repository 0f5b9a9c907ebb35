/*
 * Takes a reading of the running stage limited to what the main camera shows, so that a decision
 * made from it rests on what is in the picture. Look empties the given Sight, returns early if
 * there is no scene, craft or camera, and otherwise fills it from the shared counters, the stage's
 * lists and two tag searches. Chain, people, enemies and rollers pass through Camera::Shows; the
 * craft, the counters and the floor span are taken without that test.
 */
#include "tools/autoplay/Sight.h"

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/flow/MainGameSequence.h"
#include "game/rescue/MainGameRigHelpPeople.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"
#include "game/stage/MainGameStageInfo.h"

namespace autoplay {

// The picture of the main camera: whether a world point falls inside it.
class Sight::Camera {
public:
    // View and screen size are captured once, so every test in one Look uses the same picture. The
    // object must not be kept for a later frame, when the camera may have moved.
    Camera(engine::Engine& engine, const engine::Camera& camera)
        : m_view(engine::ViewOf(camera)),
          m_screen(static_cast<float>(engine.screen().width), static_cast<float>(engine.screen().height)) {}

    // The edges count as inside. A point for which the projection gives no screen position counts
    // as not shown.
    bool Shows(const engine::Vec3& world) const {
        const std::optional<engine::Vec2> at = engine::WorldToScreenPoint(m_view, world, m_screen);
        return at && at->x >= 0.0f && at->x <= m_screen.x && at->y >= 0.0f && at->y <= m_screen.y;
    }

private:
    engine::CameraView m_view;
    engine::Vec2 m_screen;
};

void Sight::Look(engine::Engine& engine, Zephra::MainGameSequence& sequence, Sight& sight) {
    // Everything is reset before the early return below, so a failed look leaves an empty reading
    // and not the previous one. Callers tell the two apart by seesCraft.
    sight.seesCraft = false;
    sight.craft = engine::Vec3(0.0f);
    sight.craftState = Zephra::MainGamePlayer::State::BeforeStart;
    sight.counter = 0;
    sight.hanging = 0;
    sight.storing = false;
    sight.chain.clear();
    sight.people.clear();
    sight.rollers.clear();
    sight.enemies.clear();
    sight.floorSpan.reset();
    engine::Scene* scene = engine.scenes().active();
    Zephra::MainGameObjectManager* objects = sequence.objectManager();
    Zephra::MainGamePlayer* craft = objects ? objects->player() : nullptr;
    const engine::Camera* mainCamera = engine::Camera::Main(engine);
    if (!scene || !craft || !mainCamera) return;
    const Camera camera(engine, *mainCamera);
    sight.seesCraft = true;
    sight.craft = craft->transform().position();
    sight.craftState = craft->state();
    // People hanging plus people stored: with 3 on the chain and 5 stored it is 8, and it stays 8
    // when one moves from the first count to the second.
    sight.counter = Zephra::WorkMainGame::s_rescueNum + Zephra::WorkMainGame::s_storeNum;
    sight.hanging = Zephra::WorkMainGame::s_rescueNum;
    sight.storing = craft->heightChangePending();
    const engine::Vec3 lift(0.0f, 0.5f, 0.0f);  // a body's middle rather than its feet
    // m_tagged is working space shared by both tag searches, so the chain must be read out of it
    // before the obstacle search below.
    scene->FindAllWithTag(Zephra::MainGameRigHelpPeople::kRescueTag, sight.m_tagged);
    for (engine::GameObject* hanging : sight.m_tagged) {
        const engine::Vec3 at = hanging->transform().position();
        if (hanging->activeInHierarchy() && camera.Shows(at)) sight.chain.push_back(at);
    }
    const Zephra::MainGameStageInfo* stage = objects->stage();
    // Without a stage the people, enemies and floor span stay empty, but rollers are still
    // collected, since they come from the scene by tag.
    if (stage) {
        sight.floorSpan = stage->FloorSpanAt(sight.craft.z);
        for (const auto& person : stage->escapePeoples()) {
            if (!person || !person->gameObject().activeInHierarchy()) continue;
            const engine::Vec3 at = person->transform().position();
            // The lift serves only the visibility test; the position stored is the unlifted one.
            if (camera.Shows(at + lift)) sight.people.push_back({person.get(), at, person->state()});
        }
        for (const auto& enemy : stage->enemys()) {
            if (!enemy || !enemy->gameObject().activeInHierarchy()) continue;
            const engine::Vec3 at = enemy->transform().position();
            if (camera.Shows(at + lift)) sight.enemies.push_back({enemy.get(), at, enemy->isAttacking()});
        }
    }
    scene->FindAllWithTag(Zephra::MainGamePlayer::kObstacleTag, sight.m_tagged);
    for (engine::GameObject* roller : sight.m_tagged) {
        auto* box = roller->GetComponent<engine::BoxCollider>();
        if (!box || !roller->activeInHierarchy()) continue;
        const engine::Vec3 at = roller->transform().position();
        const engine::Vec3 scale = roller->transform().lossyScale();
        // The box's centre and size are in local units, hence the scale. At height 0 with scale 2,
        // centre 0.5 and size 1, the middle is at 1 and the top at 1 + 0.5 * 1 * 2 = 2.
        const engine::Vec3 middle = at + box->center() * scale;
        if (!camera.Shows(middle)) continue;
        // Its drawn size: the solid box is as large as the drum between its posts.
        sight.rollers.push_back(
            {at, 0.5f * box->size().x * scale.x, middle.y + 0.5f * box->size().y * scale.y});
    }
}

}  // namespace autoplay
