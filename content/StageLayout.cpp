#include "content/StageLayout.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "engine/core/Template.h"

namespace content {
namespace {

constexpr float kLongestBlend = 60.0f;

engine::Vec3 ReadVec3(const engine::JsonReader& reader) {
    const auto values = reader.As<std::array<float, 3>>();
    for (float value : values) {
        if (!std::isfinite(value)) reader.Fail("expected finite numbers");
    }
    return {values[0], values[1], values[2]};
}

engine::Vec3 ReadVec3(const engine::JsonReader& reader, std::string_view key) {
    return ReadVec3(reader.Field(key));
}

engine::Vec3 ReadPositiveSize(const engine::JsonReader& reader, std::string_view key) {
    const engine::JsonReader field = reader.Field(key);
    const engine::Vec3 size = ReadVec3(field);
    if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) field.Fail("every edge must be greater than 0");
    return size;
}

std::vector<PlacedDesc> ReadPlacedList(const engine::JsonReader& reader, std::string_view key,
                                       const char* defaultTemplate) {
    std::vector<PlacedDesc> placed;
    if (!reader.Has(key)) return placed;
    const engine::JsonReader list = reader.Field(key);
    const size_t count = list.Size();
    placed.reserve(count);
    for (size_t i = 0; i < count; ++i) placed.push_back(PlacedDesc::Read(list.Element(i), defaultTemplate));
    return placed;
}

template <typename T>
std::vector<T> ReadOptionalList(const engine::JsonReader& reader, std::string_view key) {
    return reader.GetOr<std::vector<T>>(key, {});
}

// Collects the errors of one layout; field paths are written as the reader writes them.
class LayoutChecker {
public:
    LayoutChecker(const StageLayout& layout, const engine::TemplateRegistry& templates)
        : m_layout(layout), m_templates(templates) {}

    std::vector<engine::AssetError> Run() {
        CheckGoal();
        CheckList("people", m_layout.people, true);
        CheckList("enemies", m_layout.enemies, true);
        CheckList("gates", m_layout.gates, true);
        CheckList("obstacles", m_layout.obstacles, true);
        if (m_layout.startGate) CheckPlaced("startGate", *m_layout.startGate, false);
        for (size_t i = 0; i < m_layout.clouds.size(); ++i) {
            CheckTemplate(fmt::format("clouds[{}].template", i), m_layout.clouds[i].templateName);
        }
        return std::move(m_errors);
    }

private:
    void Add(std::string field, std::string reason) {
        m_errors.push_back({{}, std::move(field), std::move(reason)});
    }

    void CheckGoal() {
        CheckPlaced("goal", m_layout.goal, false);
        if (m_layout.goal.position.z > m_layout.length) {
            Add("goal.position", fmt::format("lies beyond the stage's length {} (z = {})", m_layout.length,
                                             m_layout.goal.position.z));
        }
    }

    void CheckList(std::string_view name, const std::vector<PlacedDesc>& list, bool beforeGoal) {
        for (size_t i = 0; i < list.size(); ++i)
            CheckPlaced(fmt::format("{}[{}]", name, i), list[i], beforeGoal);
    }

    void CheckPlaced(const std::string& field, const PlacedDesc& placed, bool beforeGoal) {
        CheckTemplate(field + ".template", placed.templateName);
        if (!m_layout.OnFloor(placed.position)) {
            Add(field + ".position",
                fmt::format("lies off the floor (x = {}, z = {})", placed.position.x, placed.position.z));
        }
        if (beforeGoal && placed.position.z >= m_layout.goal.position.z) {
            Add(field + ".position", fmt::format("lies at or beyond the goal (z = {}, the goal at {})",
                                                 placed.position.z, m_layout.goal.position.z));
        }
    }

    void CheckTemplate(const std::string& field, const std::string& name) {
        if (!m_templates.Contains(name)) Add(field, fmt::format("no template named \"{}\"", name));
    }

    const StageLayout& m_layout;
    const engine::TemplateRegistry& m_templates;
    std::vector<engine::AssetError> m_errors;
};

}  // namespace

FloorBoxDesc FloorBoxDesc::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"centre", "size"});
    return {ReadVec3(reader, "centre"), ReadPositiveSize(reader, "size")};
}

PlacedDesc PlacedDesc::Read(const engine::JsonReader& reader, const char* defaultTemplate) {
    reader.RejectUnknownFields({"position", "template"});
    PlacedDesc placed;
    placed.position = ReadVec3(reader, "position");
    placed.templateName = reader.GetOr<std::string>("template", defaultTemplate);
    return placed;
}

CloudDesc CloudDesc::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"position", "scale", "template"});
    CloudDesc cloud;
    cloud.position = ReadVec3(reader, "position");
    if (reader.Has("scale")) cloud.scale = ReadPositiveSize(reader, "scale");
    cloud.templateName = reader.GetOr<std::string>("template", kCloudTemplate);
    return cloud;
}

StageCameraDesc StageCameraDesc::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"switchPosition", "switchSize", "cameraPosition", "cameraRotation",
                                "blendTime", "finalBattle", "followPlayer"});
    StageCameraDesc camera;
    camera.switchPosition = ReadVec3(reader, "switchPosition");
    if (reader.Has("switchSize")) camera.switchSize = ReadPositiveSize(reader, "switchSize");
    camera.cameraPosition = ReadVec3(reader, "cameraPosition");
    if (reader.Has("cameraRotation")) camera.cameraRotation = ReadVec3(reader, "cameraRotation");
    camera.finalBattle = reader.GetOr<bool>("finalBattle", false);
    camera.followPlayer = reader.GetOr<bool>("followPlayer", false);
    const float defaultBlend = camera.finalBattle ? 2.0f : 0.5f;
    camera.blendTime =
        reader.Has("blendTime") ? reader.GetInRange<float>("blendTime", 0.0f, kLongestBlend) : defaultBlend;
    return camera;
}

StageLayout StageLayout::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"length", "floor", "people", "goal", "startGate", "enemies", "gates",
                                "obstacles", "clouds", "cameras"});
    StageLayout layout;
    const engine::JsonReader length = reader.Field("length");
    layout.length = length.As<float>();
    if (!(layout.length > 0.0f)) length.Fail("must be greater than 0");
    const engine::JsonReader floor = reader.Field("floor");
    layout.floor = floor.As<std::vector<FloorBoxDesc>>();
    if (layout.floor.empty()) floor.Fail("needs at least one box");
    reader.Field("people");  // required, even when empty: fails as "missing"
    layout.people = ReadPlacedList(reader, "people", kPeopleTemplate);
    layout.goal = PlacedDesc::Read(reader.Field("goal"), kGoalTemplate);
    if (reader.Has("startGate"))
        layout.startGate = PlacedDesc::Read(reader.Field("startGate"), kStartGateTemplate);
    layout.enemies = ReadPlacedList(reader, "enemies", kEnemyTemplate);
    layout.gates = ReadPlacedList(reader, "gates", kGateTemplate);
    layout.obstacles = ReadPlacedList(reader, "obstacles", kObstacleTemplate);
    layout.clouds = ReadOptionalList<CloudDesc>(reader, "clouds");
    layout.cameras = ReadOptionalList<StageCameraDesc>(reader, "cameras");
    return layout;
}

bool StageLayout::OnFloor(const engine::Vec3& position) const {
    for (const FloorBoxDesc& box : floor) {
        const engine::Vec3 half = 0.5f * box.size;
        if (std::abs(position.x - box.centre.x) <= half.x && std::abs(position.z - box.centre.z) <= half.z) {
            return true;
        }
    }
    return false;
}

std::vector<engine::AssetError> ValidateStageLayout(const StageLayout& layout,
                                                    const engine::TemplateRegistry& templates) {
    return LayoutChecker(layout, templates).Run();
}

}  // namespace content
