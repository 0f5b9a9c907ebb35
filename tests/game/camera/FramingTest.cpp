// The craft and its counter stay in the picture on every stage of the game's catalogue: at either
// edge of the course and in the middle, with every chain a player can gather before the next gate
// (the camera widening with it and stopping at its height cap while the craft climbs on), in the
// body the craft has by then, under the follow camera and under each stage's own cameras. The
// real camera director, craft and stages, and the main camera's own projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/CameraContent.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/camera/MainGameChangeCamera.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using GameCamera = Zephra::MainGameCameraManager::GameCamera;

constexpr float kBlendSettled = 2.5f;   // longer than any blend of the catalogue
constexpr float kWidenSettled = 0.5f;   // the widening tween takes 0.3 s
constexpr float kFarthestLevel = 2.0f;  // three body levels: 0, 1, 2
constexpr float kSwitchReach = 3.0f;    // the craft's trigger touches a switch this far before it

// One stretch of a stage between two gates (or the last gate and the goal).
struct Stretch {
    float fromZ = 0.0f;
    float toZ = 0.0f;
    int people = 0;  // the longest chain a player can gather in it
    int level = 0;   // the craft's body level while flying it
};

std::vector<Stretch> StretchesOf(const content::StageLayout& layout) {
    std::vector<float> ends;
    for (const content::PlacedDesc& gate : layout.gates) ends.push_back(gate.position.z);
    std::sort(ends.begin(), ends.end());
    ends.push_back(layout.goal.position.z);
    std::vector<Stretch> stretches;
    float from = -1e9f;
    for (size_t i = 0; i < ends.size(); ++i) {
        Stretch stretch{from, ends[i], 0, static_cast<int>(std::min<float>(i, kFarthestLevel))};
        for (const content::PlacedDesc& person : layout.people) {
            if (person.position.z > from && person.position.z <= ends[i]) ++stretch.people;
        }
        stretches.push_back(stretch);
        from = ends[i];
    }
    return stretches;
}

class FramingTest : public CraftFixture {
protected:
    FramingTest() {
        content::RegisterCameraContent(engine());
        // The director brings the game's own main camera.
        scene().FindByName("Main Camera")->SetActive(false);
        m_director = scene()
                         .Instantiate(content::kMainGameCameraManager)
                         .GetComponent<Zephra::MainGameCameraManager>();
        m_target = &Spawn("CameraTarget");
        m_director->Init();
        m_director->SetCharacterTransform(&m_target->transform());
        m_craft = &scene().Instantiate(content::kPlayerTemplate);
        // Placed by the test alone: no flight, no height approach.
        m_craft->GetComponent<MainGamePlayer>()->SetEnabled(false);
    }

    // Every person of the chain lifts the craft by one link above its base height.
    static float HeightFor(int people) { return 1.5f + 0.5f * static_cast<float>(people); }

    void ShowLevel(int level) {
        m_level = level;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* body = FindBelow(*m_craft, "BodyLV" + std::to_string(i + 1));
            ASSERT_NE(body, nullptr);
            body->SetActive(i == level);
        }
    }
    static engine::GameObject* FindBelow(engine::GameObject& from, const std::string& name) {
        if (from.name() == name) return &from;
        for (engine::Transform* child : from.transform().children()) {
            if (engine::GameObject* found = FindBelow(child->gameObject(), name)) return found;
        }
        return nullptr;
    }

    // The craft placed at (x, y, z) with its rotors at rest, blades along the axes: their widest.
    void PlaceCraft(const Vec3& at) {
        m_craft->transform().SetPosition(at);
        for (engine::MeshRenderer* renderer : m_craft->GetComponentsInChildren<engine::MeshRenderer>()) {
            engine::Transform* rotor = renderer->transform().parent();
            if (rotor && rotor->gameObject().name().ends_with("Rotor")) {
                rotor->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
        }
    }

    // The points that must show: the corners of every part of the shown body, and of the counter's
    // plate behind the number.
    std::vector<Vec3> Outline() {
        std::vector<Vec3> points;
        engine::GameObject* body = FindBelow(*m_craft, "BodyLV" + std::to_string(m_level + 1));
        EXPECT_NE(body, nullptr);
        if (!body) return points;
        for (engine::MeshRenderer* renderer : body->GetComponentsInChildren<engine::MeshRenderer>()) {
            if (!renderer->mesh()) continue;
            const engine::Bounds& bounds = renderer->mesh()->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 local(corner & 1 ? bounds.max.x : bounds.min.x,
                                 corner & 2 ? bounds.max.y : bounds.min.y,
                                 corner & 4 ? bounds.max.z : bounds.min.z);
                points.push_back(renderer->transform().TransformPoint(local));
            }
        }
        engine::GameObject* plate = FindBelow(*m_craft, "CountPlate");
        EXPECT_NE(plate, nullptr);
        if (plate) {
            for (const Vec3& corner : plate->GetComponent<engine::RectTransform>()->WorldCorners()) {
                points.push_back(corner);
            }
        }
        return points;
    }

    // Whether every point of the outline projects into the main camera's picture.
    void ExpectInPicture(const std::string& where) {
        const engine::Camera* eye = engine::Camera::Main(engine());
        ASSERT_NE(eye, nullptr);
        for (const Vec3& point : Outline()) {
            const Vec3 viewport = eye->WorldToViewportPoint(point);
            const bool inside = viewport.z > eye->nearClip() && viewport.x >= 0.0f && viewport.x <= 1.0f &&
                                viewport.y >= 0.0f && viewport.y <= 1.0f;
            if (!inside) {
                const Vec3 eyeAt = eye->transform().position();
                ADD_FAILURE() << where << ": (" << point.x << ", " << point.y << ", " << point.z
                              << ") shows at viewport (" << viewport.x << ", " << viewport.y << ") from ("
                              << eyeAt.x << ", " << eyeAt.y << ", " << eyeAt.z << ")";
                return;
            }
        }
    }

    // The craft's centre at either edge of the floor and in the middle.
    std::array<float, 3> Lanes(const content::StageLayout& layout, float z) {
        std::vector<Zephra::MainGameStageInfo::FloorBox> floor;
        for (const content::FloorBoxDesc& box : layout.floor) floor.push_back({box.centre, box.size});
        const std::optional<Vec2> span = Zephra::MainGameStageInfo::FloorSpan(floor, z);
        EXPECT_TRUE(span.has_value());
        const float half = 0.5f * m_craft->GetComponent<engine::BoxCollider>()->size().x;
        return {span->x + half, 0.5f * (span->x + span->y), span->y - half};
    }

    Zephra::MainGameCameraManager* m_director = nullptr;
    engine::GameObject* m_target = nullptr;
    engine::GameObject* m_craft = nullptr;
    int m_level = 0;
};

TEST_F(FramingTest, TheFollowCameraShowsTheCraftAndItsCounterAtEveryLaneWithEveryChain) {
    m_director->ChangeCamera(GameCamera::Synthetic);
    Simulate(kBlendSettled);
    for (const auto& entry : Zephra::MainGameStageDefine::instance().stageInfos()) {
        const auto layout = resources().Load<content::StageLayout>(entry.stage);
        ASSERT_TRUE(layout) << entry.stage;
        for (const Stretch& stretch : StretchesOf(*layout)) {
            ShowLevel(stretch.level);
            const float z = std::max(stretch.fromZ, 0.0f);
            for (int people = 0; people <= stretch.people; ++people) {
                WorkMainGame::s_rescueNum = people;
                m_target->transform().SetPosition({0.0f, HeightFor(people), z});
                Simulate(kWidenSettled);
                // The craft settled at its height, and on its way up to the next person's.
                for (const int climbing : {people, std::min(people + 1, stretch.people)}) {
                    const float y = HeightFor(climbing);
                    m_target->transform().SetPosition({0.0f, y, z});
                    Step();
                    for (const float x : Lanes(*layout, z)) {
                        PlaceCraft({x, y, z});
                        ExpectInPicture(entry.stage + " level " + std::to_string(stretch.level + 1) +
                                        " with " + std::to_string(people) + " hanging at x " +
                                        std::to_string(x) + " y " + std::to_string(y));
                    }
                }
            }
        }
    }
    WorkMainGame::s_rescueNum = 0;
}

TEST_F(FramingTest, EveryStageCameraShowsTheCraftAndItsCounterWhileItIsLive) {
    for (const auto& entry : Zephra::MainGameStageDefine::instance().stageInfos()) {
        const auto layout = resources().Load<content::StageLayout>(entry.stage);
        ASSERT_TRUE(layout) << entry.stage;
        if (layout->cameras.empty()) continue;
        engine::GameObject& stage = scene().Instantiate(entry.stage);
        const auto switches = stage.GetComponentsInChildren<Zephra::MainGameChangeCamera>();
        ASSERT_EQ(switches.size(), layout->cameras.size()) << entry.stage;
        const std::vector<Stretch> stretches = StretchesOf(*layout);
        for (size_t i = 0; i < switches.size(); ++i) {
            // Live from its switch until the craft reaches the next one (which takes over) or the
            // goal: every stretch that overlaps.
            const float from = layout->cameras[i].switchPosition.z;
            const float next =
                i + 1 < switches.size() ? layout->cameras[i + 1].switchPosition.z : layout->goal.position.z;
            const float to = next - kSwitchReach;
            switches[i]->OnTriggerEnter(engine::Contact{.other = m_craft});
            Simulate(kBlendSettled);
            for (const Stretch& stretch : stretches) {
                if (stretch.toZ < from || stretch.fromZ > to) continue;
                ShowLevel(stretch.level);
                for (const float z : {std::max(from, stretch.fromZ), std::min(to, stretch.toZ)}) {
                    for (const int people : {0, stretch.people}) {
                        WorkMainGame::s_rescueNum = people;
                        const float y = HeightFor(people);
                        for (const float x : Lanes(*layout, z)) {
                            PlaceCraft({x, y, z});
                            Step();  // the camera follows
                            PlaceCraft({x, y, z});
                            ExpectInPicture(entry.stage + " camera " + std::to_string(i) + " level " +
                                            std::to_string(stretch.level + 1) + " with " +
                                            std::to_string(people) + " hanging at x " + std::to_string(x) +
                                            " z " + std::to_string(z));
                        }
                    }
                }
            }
        }
        scene().Destroy(stage);
        Step();
    }
    WorkMainGame::s_rescueNum = 0;
}

}  // namespace
}  // namespace crafttest
