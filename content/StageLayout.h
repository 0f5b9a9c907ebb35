#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"
#include "game/stage/FloorBox.h"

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

// The ranges of a layout's counts and numbers, checked at launch with the file and the field: wide
// enough for every stage the game ships (and the benchmarks' busiest), narrow enough that a stage
// always ends, a frame stays short and the navigation surface stays small.
struct StageLimits {
    static constexpr float kMaxLength = 2000.0f;       // length: above 0, at most this
    static constexpr float kMaxCoordinate = 2500.0f;   // every coordinate of a position: within ±
    static constexpr float kMaxFloorWidth = 50.0f;     // a floor box's x and y edges
    static constexpr float kMaxFloorDepth = 2500.0f;   // a floor box's z edge
    static constexpr float kMaxSwitchSize = 500.0f;    // a camera switch's edges
    static constexpr float kMaxCloudScale = 100.0f;    // a cloud's scale, each axis
    static constexpr float kMaxRotation = 360.0f;      // a camera's Euler angles: within ±
    static constexpr float kMaxObstacleWidth = 10.0f;  // an obstacle's width: above 0, at most this
    static constexpr size_t kMaxFloorBoxes = 50;
    static constexpr size_t kMaxPeople = 300;
    static constexpr size_t kMaxEnemies = 100;
    static constexpr size_t kMaxGates = 50;
    static constexpr size_t kMaxObstacles = 200;
    static constexpr size_t kMaxClouds = 200;
    static constexpr size_t kMaxCameras = 20;
};

// An obstacle's width across the course when its entry gives none (the template's own size).
inline constexpr float kObstacleWidth = 3.0f;
// People stand at least this far inside the floor's edge, where the craft (held with its hull of
// 1.1 over the floor) still catches them.
inline constexpr float kPeopleEdgeMargin = 1.0f;
// Every row of obstacles leaves a free span at least this wide: the craft's trigger is 2.4 wide.
inline constexpr float kPassWidth = 3.0f;
// Obstacles closer than this along z form one row: the craft (3.2 deep) cannot weave between the
// drums (2.8 deep).
inline constexpr float kObstacleRowDepth = 6.0f;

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
    float width = kObstacleWidth;  // obstacles only: across the course

    // withWidth: the entry may give "width" (obstacles).
    static PlacedDesc Read(const engine::JsonReader& reader, const char* defaultTemplate,
                           bool withWidth = false);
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
//   enemiesOnCourse? (bool)   false: the enemies wait behind the start gate (which they then need)
//   gates?      (list)        {"position", "template"?: "GimmickGate"}
//   obstacles?  (list)        {"position", "width"?: 3, "template"?: "GimmickObstacle"}
//   clouds?     (list)        {"position", "scale"?: [1,1,1], "template"?: "StageCloud"}
//   cameras?    (list)        {"switchPosition", "switchSize"?, "cameraPosition", "cameraRotation"?,
//                              "blendTime"?: 0.5, "finalBattle"?: false, "followPlayer"?: false}
// Unknown fields are errors (a misspelt optional field would otherwise vanish silently), and every
// count and number lies within StageLimits.
struct StageLayout {
    float length = 0.0f;
    std::vector<FloorBoxDesc> floor;
    std::vector<PlacedDesc> people;
    PlacedDesc goal;
    std::optional<PlacedDesc> startGate;
    std::vector<PlacedDesc> enemies;
    bool enemiesOnCourse = false;
    std::vector<PlacedDesc> gates;
    std::vector<PlacedDesc> obstacles;
    std::vector<CloudDesc> clouds;
    std::vector<StageCameraDesc> cameras;

    static StageLayout FromJson(const engine::JsonReader& reader);

    // Whether (x, z) lies on the top of a floor box.
    bool OnFloor(const engine::Vec3& position) const;
    // The floor's x span at z (the boxes nearest along z): the course the craft flies over there.
    std::optional<engine::Vec2> FloorSpanAt(float z) const;
};

// The floor as the stage's own floor boxes.
std::vector<Zephra::FloorBox> FloorBoxesOf(const std::vector<FloorBoxDesc>& floor);

// The rules between fields: everything that stands on the stage stands on the floor; people,
// gates, obstacles and enemies lie before the goal; the goal lies within the length; people stand
// ahead of the start and at least kPeopleEdgeMargin inside the floor's edge; enemies wait behind the start
// gate unless enemiesOnCourse; every row of obstacles leaves a free span of kPassWidth on the floor; every
// template name is registered. Errors name the field ("people[3].position") and the reason.
std::vector<engine::AssetError> ValidateStageLayout(const StageLayout& layout,
                                                    const engine::TemplateRegistry& templates);

}  // namespace content
