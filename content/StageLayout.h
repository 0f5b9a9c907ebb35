#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"

namespace engine {
class TemplateRegistry;
}

namespace content {

// Default templates of the things a stage layout places (StagePartTemplates registers them).
inline constexpr char kPeopleTemplate[] = "EscapePeople";
inline constexpr char kEnemyTemplate[] = "Enemy";
inline constexpr char kGateTemplate[] = "GimmickGate";
inline constexpr char kObstacleTemplate[] = "GimmickObstacle";
inline constexpr char kGoalTemplate[] = "GimmickGoal";
inline constexpr char kStartGateTemplate[] = "GimmickStartGate";
inline constexpr char kCloudTemplate[] = "StageCloud";

// One walkable floor box: physics ground (tag "Ground") and navigation surface at once. Axis
// aligned; its top is what people and enemies stand on.
struct FloorBoxDesc {
    engine::Vec3 centre{0.0f};
    engine::Vec3 size{1.0f};

    static FloorBoxDesc FromJson(const engine::JsonReader& reader);
};

// Something placed from a template: where its root goes, and which template builds it.
struct PlacedDesc {
    engine::Vec3 position{0.0f};
    std::string templateName;

    static PlacedDesc Read(const engine::JsonReader& reader, const char* defaultTemplate);
};

struct CloudDesc {
    engine::Vec3 position{0.0f};
    engine::Vec3 scale{1.0f};
    std::string templateName = kCloudTemplate;

    static CloudDesc FromJson(const engine::JsonReader& reader);
};

// A stage camera and the switch box that makes it live when the craft flies into it
// (MainGameChangeCamera, placed by BuildStage). With followPlayer the camera position is an offset
// from the craft, which the camera then follows; otherwise it stands still in the stage.
struct StageCameraDesc {
    engine::Vec3 switchPosition{0.0f};
    engine::Vec3 switchSize{10.0f, 8.0f, 1.0f};
    engine::Vec3 cameraPosition{0.0f};
    engine::Vec3 cameraRotation{0.0f};  // Euler degrees
    float blendTime = 0.5f;
    bool finalBattle = false;  // a final-battle camera (blend 2 s unless blendTime says otherwise)
    bool followPlayer = false;

    static StageCameraDesc FromJson(const engine::JsonReader& reader);
};

// A stage layout, read from "MainGame/Stages/<name>.json". Coordinates are the stage's own; the
// craft starts at z = 0 and flies towards +z, and the stage parent sits at the origin. People
// stand where the craft should meet them (the stage runtime moves them back at Init). Fields:
//   length      (number > 0)  the course from z = 0 to the goal's end; the goal lies within it
//   floor       (list, >= 1)  {"centre": [x,y,z], "size": [x,y,z]}
//   people      (list)        {"position": [x,y,z], "template"?: "EscapePeople"}
//   goal        (object)      {"position", "template"?: "GimmickGoal"}
//   startGate?  (object)      {"position", "template"?: "GimmickStartGate"}
//   enemies?    (list)        {"position", "template"?: "Enemy"}
//   gates?      (list)        {"position", "template"?: "GimmickGate"}
//   obstacles?  (list)        {"position", "template"?: "GimmickObstacle"}
//   clouds?     (list)        {"position", "scale"?: [1,1,1], "template"?: "StageCloud"}
//   cameras?    (list)        {"switchPosition", "switchSize"?, "cameraPosition", "cameraRotation"?,
//                              "blendTime"?: 0.5, "finalBattle"?: false, "followPlayer"?: false}
// Unknown fields are errors (a misspelt optional field would otherwise vanish silently).
struct StageLayout {
    float length = 0.0f;
    std::vector<FloorBoxDesc> floor;
    std::vector<PlacedDesc> people;
    PlacedDesc goal;
    std::optional<PlacedDesc> startGate;
    std::vector<PlacedDesc> enemies;
    std::vector<PlacedDesc> gates;
    std::vector<PlacedDesc> obstacles;
    std::vector<CloudDesc> clouds;
    std::vector<StageCameraDesc> cameras;

    static StageLayout FromJson(const engine::JsonReader& reader);

    // Whether (x, z) lies on the top of a floor box.
    bool OnFloor(const engine::Vec3& position) const;
};

// The rules between fields: everything that stands on the stage stands on the floor; people,
// gates, obstacles and enemies lie before the goal; the goal lies within the length; every
// template name is registered. Errors name the field ("people[3].position") and the reason.
std::vector<engine::AssetError> ValidateStageLayout(const StageLayout& layout,
                                                    const engine::TemplateRegistry& templates);

}  // namespace content
