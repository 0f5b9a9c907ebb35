/*
 * Turns stage layout JSON into a StageLayout and, as a separate step, checks a finished layout for
 * rules that span several fields. The reading half goes from StageLayout::FromJson down to the
 * small vector readers, which reject unknown fields, non-finite numbers and values beyond
 * StageLimits, and stop at the first fault through JsonReader::Fail. The checking half,
 * LayoutChecker behind ValidateStageLayout, works on the built structure alone and gathers its
 * errors in one list. Layouts that never were JSON, such as generated ones, can thus be checked
 * too, but the reader's size and count limits are not tested again there. Both halves share the
 * floor geometry at the end, FloorSpanAt and OnFloor.
 */
#include "content/StageLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Template.h"

namespace content {
namespace {

// The highest blendTime a camera may ask for; it bounds only values written in the layout, not the
// defaults chosen in StageCameraDesc::FromJson.
constexpr float kLongestBlend = 60.0f;

// The base of every vector read here. The finite check must come first: NaN compares false with
// everything, so the range checks of the callers ("above the limit", "at most 0") would let it
// through. Nothing after a Fail call handles the bad value, so the readers count on Fail not
// returning.
engine::Vec3 ReadVec3(const engine::JsonReader& reader) {
    const auto values = reader.As<std::array<float, 3>>();
    for (float value : values) {
        if (!std::isfinite(value)) reader.Fail("expected finite numbers");
    }
    return {values[0], values[1], values[2]};
}

// A position: every coordinate within ±kMaxCoordinate.
engine::Vec3 ReadVec3(const engine::JsonReader& reader, std::string_view key) {
    const engine::JsonReader field = reader.Field(key);
    const engine::Vec3 value = ReadVec3(field);
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(value[axis]) > StageLimits::kMaxCoordinate) {
            // Fails on the element, not on the whole field, so that the error points at the one
            // coordinate that is out of range.
            field.Element(static_cast<size_t>(axis))
                .Fail(fmt::format("expected a value from {} to {}, found {}", -StageLimits::kMaxCoordinate,
                                  StageLimits::kMaxCoordinate, value[axis]));
        }
    }
    return value;
}

// Sizes and scales: every edge above 0 and at most the axis's limit.
engine::Vec3 ReadPositiveSize(const engine::JsonReader& reader, std::string_view key,
                              const engine::Vec3& largest) {
    const engine::JsonReader field = reader.Field(key);
    const engine::Vec3 size = ReadVec3(field);
    // Zero is refused along with negative edges, so code that uses a size read here can count on a
    // box with volume.
    if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) field.Fail("every edge must be greater than 0");
    for (int axis = 0; axis < 3; ++axis) {
        if (size[axis] > largest[axis]) {
            field.Element(static_cast<size_t>(axis))
                .Fail(fmt::format("expected at most {}, found {}", largest[axis], size[axis]));
        }
    }
    return size;
}

// Takes the field's own reader rather than a key, because the rotation is optional and the caller
// looks for it first. The limit holds for each angle by itself, in both directions.
engine::Vec3 ReadRotation(const engine::JsonReader& field) {
    const engine::Vec3 angles = ReadVec3(field);
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(angles[axis]) > StageLimits::kMaxRotation) {
            field.Element(static_cast<size_t>(axis))
                .Fail(fmt::format("expected a value from {} to {}, found {}", -StageLimits::kMaxRotation,
                                  StageLimits::kMaxRotation, angles[axis]));
        }
    }
    return angles;
}

// The list's reader after its length is checked: a huge list fails before any element is read.
engine::JsonReader ListOfAtMost(const engine::JsonReader& reader, std::string_view key, size_t most) {
    const engine::JsonReader list = reader.Field(key);
    if (list.Size() > most)
        list.Fail(fmt::format("expected at most {} entries, found {}", most, list.Size()));
    return list;
}

// A missing key gives an empty list, so a list that must be present has to be asked for with Field
// beforehand, as StageLayout::FromJson does for people.
std::vector<PlacedDesc> ReadPlacedList(const engine::JsonReader& reader, std::string_view key,
                                       const char* defaultTemplate, size_t most, bool withWidth = false) {
    std::vector<PlacedDesc> placed;
    if (!reader.Has(key)) return placed;
    const engine::JsonReader list = ListOfAtMost(reader, key, most);
    const size_t count = list.Size();
    placed.reserve(count);
    // Read one by one rather than through As, as ReadList does, because PlacedDesc::Read needs the
    // list's default template and whether a width is allowed.
    for (size_t i = 0; i < count; ++i)
        placed.push_back(PlacedDesc::Read(list.Element(i), defaultTemplate, withWidth));
    return placed;
}

template <typename T>
std::vector<T> ReadList(const engine::JsonReader& reader, std::string_view key, size_t most) {
    return ListOfAtMost(reader, key, most).As<std::vector<T>>();
}

template <typename T>
std::vector<T> ReadOptionalList(const engine::JsonReader& reader, std::string_view key, size_t most) {
    return reader.Has(key) ? ReadList<T>(reader, key, most) : std::vector<T>{};
}

// Obstacles whose z lie within kObstacleRowDepth of the one before form one row; each row as the
// indices of its obstacles.
std::vector<std::vector<size_t>> ObstacleRows(const std::vector<PlacedDesc>& obstacles) {
    // Sorts indices and leaves the obstacles where they are, so that an error can still name an
    // obstacle by its place in the layout. The sort is stable: obstacles at the same z keep the
    // layout's order, which settles which one comes first in a row.
    std::vector<size_t> order(obstacles.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return obstacles[a].position.z < obstacles[b].position.z; });
    std::vector<std::vector<size_t>> rows;
    for (size_t index : order) {
        // Compares with the last obstacle added, not with the row's first, so a row can grow
        // deeper than kObstacleRowDepth. With a depth of 2, obstacles at z 10, 11.5 and 13 make
        // one row, though its ends are 3 apart.
        const bool joins =
            !rows.empty() &&
            obstacles[index].position.z - obstacles[rows.back().back()].position.z <= kObstacleRowDepth;
        if (!joins) rows.emplace_back();
        rows.back().push_back(index);
    }
    return rows;
}

// Collects the errors of one layout; field paths are written as the reader writes them.
class LayoutChecker {
public:
    // Keeps references only, so the layout and the registry must outlive the checker.
    LayoutChecker(const StageLayout& layout, const engine::TemplateRegistry& templates)
        : m_layout(layout), m_templates(templates) {}

    std::vector<engine::AssetError> Run() {
        CheckGoal();
        CheckList("people", m_layout.people, true);
        CheckList("enemies", m_layout.enemies, true);
        CheckList("gates", m_layout.gates, true);
        CheckList("obstacles", m_layout.obstacles, true);
        // Neither the start gate nor the goal is compared with the goal's z; for the goal itself
        // that test would be true every time.
        if (m_layout.startGate) CheckPlaced("startGate", *m_layout.startGate, false);
        CheckPeoplesPlaces();
        CheckEnemiesWait();
        CheckObstacleRows();
        // Clouds are scenery beside the course, so only their template is checked, not whether
        // they stand on the floor.
        for (size_t i = 0; i < m_layout.clouds.size(); ++i) {
            CheckTemplate(fmt::format("clouds[{}].template", i), m_layout.clouds[i].templateName);
        }
        // Moves the list out, so a checker is good for one run.
        return std::move(m_errors);
    }

private:
    void Add(std::string field, std::string reason) {
        // The first member stays empty: the checker is given a layout, not the place it was read
        // from.
        m_errors.push_back({{}, std::move(field), std::move(reason)});
    }

    void CheckGoal() {
        CheckPlaced("goal", m_layout.goal, false);
        // A goal exactly at the stage's length is accepted.
        if (m_layout.goal.position.z > m_layout.length) {
            Add("goal.position", fmt::format("lies beyond the stage's length {} (z = {})", m_layout.length,
                                             m_layout.goal.position.z));
        }
    }

    void CheckList(std::string_view name, const std::vector<PlacedDesc>& list, bool beforeGoal) {
        for (size_t i = 0; i < list.size(); ++i)
            CheckPlaced(fmt::format("{}[{}]", name, i), list[i], beforeGoal);
    }

    // The checks are independent, so one thing can add up to three errors: an unknown template, a
    // place off the floor and a place at or past the goal.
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

    void CheckPeoplesPlaces() {
        for (size_t i = 0; i < m_layout.people.size(); ++i) {
            const engine::Vec3& position = m_layout.people[i].position;
            // A person at z = 0 counts as behind the start; the z must be above it.
            if (position.z <= 0.0f)
                Add(fmt::format("people[{}].position", i),
                    fmt::format("lies behind the start (z = {})", position.z));
            // The span holds the floor's left edge in x and its right edge in y. With a floor from
            // -4 to 4 and a margin of 0.5, x = 3.5 passes and x = 3.6 fails. Where there is no
            // span the margin has no meaning, and CheckPlaced has already tested the floor under
            // the person.
            const std::optional<engine::Vec2> span = m_layout.FloorSpanAt(position.z);
            if (span &&
                (position.x < span->x + kPeopleEdgeMargin || position.x > span->y - kPeopleEdgeMargin)) {
                Add(fmt::format("people[{}].position", i),
                    fmt::format("lies within {} of the floor's edge (x = {}, the floor from {} to {})",
                                kPeopleEdgeMargin, position.x, span->x, span->y));
            }
        }
    }

    // Enemies run from behind the start gate once play starts, unless the layout puts them on the
    // course on purpose.
    void CheckEnemiesWait() {
        // A layout without enemies needs no start gate.
        if (m_layout.enemiesOnCourse || m_layout.enemies.empty()) return;
        if (!m_layout.startGate) {
            Add("enemies", "need a start gate to wait behind (or \"enemiesOnCourse\": true)");
            return;
        }
        for (size_t i = 0; i < m_layout.enemies.size(); ++i) {
            const float z = m_layout.enemies[i].position.z;
            // An enemy level with the gate counts as on the course; it must stand at a smaller z.
            if (z >= m_layout.startGate->position.z) {
                Add(fmt::format("enemies[{}].position", i),
                    fmt::format("lies on the course, not behind the start gate (z = {}, the gate at {}; "
                                "\"enemiesOnCourse\": true allows it)",
                                z, m_layout.startGate->position.z));
            }
        }
    }

    void CheckObstacleRows() {
        for (const std::vector<size_t>& row : ObstacleRows(m_layout.obstacles)) {
            const float gap = WidestGap(row);
            if (gap < kPassWidth) {
                // The error goes to the row's first obstacle by z, standing for the whole row. A
                // gap of exactly kPassWidth is enough.
                Add(fmt::format("obstacles[{}]", row.front()),
                    fmt::format(
                        "its row of {} leaves no free span of {} across the course (the widest is {})",
                        row.size(), kPassWidth, gap));
            }
        }
    }

    // The widest free span of the floor beside and between the obstacles of one row.
    float WidestGap(const std::vector<size_t>& row) const {
        // The floor is measured once, at the z of the row's first obstacle, and that span serves
        // for the whole row.
        const std::optional<engine::Vec2> floor =
            m_layout.FloorSpanAt(m_layout.obstacles[row.front()].position.z);
        // Without floor there is nothing to pass over, so the row counts as fully blocked.
        if (!floor) return 0.0f;
        std::vector<std::pair<float, float>> spans;
        for (size_t index : row) {
            const PlacedDesc& obstacle = m_layout.obstacles[index];
            spans.emplace_back(obstacle.position.x - 0.5f * obstacle.width,
                               obstacle.position.x + 0.5f * obstacle.width);
        }
        // Sorted by left edge, so one sweep from left to right meets every gap. On a floor from -4
        // to 4 with obstacles over -4 to -1 and 2 to 4, the gaps are 0, then 2 - (-1) = 3, then 0
        // at the right edge, so the widest is 3.
        std::sort(spans.begin(), spans.end());
        float widest = 0.0f;
        float from = floor->x;
        for (const auto& [left, right] : spans) {
            widest = std::max(widest, left - from);
            // The maximum keeps an obstacle lying within a wider one from moving the sweep back.
            // After -3 to 3, an obstacle over -1 to 1 must leave it at 3, or covered floor would
            // count as free.
            from = std::max(from, right);
        }
        return std::max(widest, floor->y - from);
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
    // The width limit bounds the box's height as well; only z has the depth limit.
    const engine::Vec3 largest(StageLimits::kMaxFloorWidth, StageLimits::kMaxFloorWidth,
                               StageLimits::kMaxFloorDepth);
    return {ReadVec3(reader, "centre"), ReadPositiveSize(reader, "size", largest)};
}

// The width is a known field only for obstacles, so a width on a person or a gate is an error
// rather than being silently dropped.
PlacedDesc PlacedDesc::Read(const engine::JsonReader& reader, const char* defaultTemplate, bool withWidth) {
    if (withWidth)
        reader.RejectUnknownFields({"position", "width", "template"});
    else
        reader.RejectUnknownFields({"position", "template"});
    PlacedDesc placed;
    placed.position = ReadVec3(reader, "position");
    placed.templateName = reader.GetOr<std::string>("template", defaultTemplate);
    if (withWidth && reader.Has("width")) {
        placed.width = reader.GetInRange<float>("width", 0.0f, StageLimits::kMaxObstacleWidth);
        // The range above starts at 0, so a width of zero has to be refused separately. An
        // obstacle without the field keeps PlacedDesc's own default.
        if (!(placed.width > 0.0f)) reader.Field("width").Fail("must be greater than 0");
    }
    return placed;
}

CloudDesc CloudDesc::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"position", "scale", "template"});
    CloudDesc cloud;
    cloud.position = ReadVec3(reader, "position");
    if (reader.Has("scale"))
        cloud.scale = ReadPositiveSize(reader, "scale", engine::Vec3(StageLimits::kMaxCloudScale));
    cloud.templateName = reader.GetOr<std::string>("template", kCloudTemplate);
    return cloud;
}

StageCameraDesc StageCameraDesc::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"switchPosition", "switchSize", "cameraPosition", "cameraRotation",
                                "blendTime", "finalBattle", "followPlayer"});
    StageCameraDesc camera;
    camera.switchPosition = ReadVec3(reader, "switchPosition");
    if (reader.Has("switchSize"))
        camera.switchSize = ReadPositiveSize(reader, "switchSize", engine::Vec3(StageLimits::kMaxSwitchSize));
    camera.cameraPosition = ReadVec3(reader, "cameraPosition");
    if (reader.Has("cameraRotation")) camera.cameraRotation = ReadRotation(reader.Field("cameraRotation"));
    camera.finalBattle = reader.GetOr<bool>("finalBattle", false);
    camera.followPlayer = reader.GetOr<bool>("followPlayer", false);
    // Depends on finalBattle, which must therefore be read before it. A final battle camera
    // without a blendTime gets 2.0, another one 0.5; a written value wins, even 0.
    const float defaultBlend = camera.finalBattle ? 2.0f : 0.5f;
    camera.blendTime =
        reader.Has("blendTime") ? reader.GetInRange<float>("blendTime", 0.0f, kLongestBlend) : defaultBlend;
    return camera;
}

StageLayout StageLayout::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"length", "floor", "people", "goal", "startGate", "enemies",
                                "enemiesOnCourse", "gates", "obstacles", "clouds", "cameras"});
    StageLayout layout;
    const engine::JsonReader length = reader.Field("length");
    layout.length = length.As<float>();
    // Written as a negated comparison so that NaN fails here too; infinity is caught by the upper
    // limit below.
    if (!(layout.length > 0.0f)) length.Fail("must be greater than 0");
    if (layout.length > StageLimits::kMaxLength)
        length.Fail(fmt::format("expected at most {}, found {}", StageLimits::kMaxLength, layout.length));
    layout.floor = ReadList<FloorBoxDesc>(reader, "floor", StageLimits::kMaxFloorBoxes);
    if (layout.floor.empty()) reader.Field("floor").Fail("needs at least one box");
    reader.Field("people");  // required, even when empty: fails as "missing"
    layout.people = ReadPlacedList(reader, "people", kPeopleTemplate, StageLimits::kMaxPeople);
    // The goal is asked for without a Has check, unlike the start gate, because the goal checks
    // have nothing to measure against without one.
    layout.goal = PlacedDesc::Read(reader.Field("goal"), kGoalTemplate);
    if (reader.Has("startGate"))
        layout.startGate = PlacedDesc::Read(reader.Field("startGate"), kStartGateTemplate);
    layout.enemies = ReadPlacedList(reader, "enemies", kEnemyTemplate, StageLimits::kMaxEnemies);
    layout.enemiesOnCourse = reader.GetOr<bool>("enemiesOnCourse", false);
    layout.gates = ReadPlacedList(reader, "gates", kGateTemplate, StageLimits::kMaxGates);
    layout.obstacles =
        ReadPlacedList(reader, "obstacles", kObstacleTemplate, StageLimits::kMaxObstacles, true);
    layout.clouds = ReadOptionalList<CloudDesc>(reader, "clouds", StageLimits::kMaxClouds);
    layout.cameras = ReadOptionalList<StageCameraDesc>(reader, "cameras", StageLimits::kMaxCameras);
    return layout;
}

// Converts to the game's floor type, so that spans come from Zephra::FloorBox::SpanAt rather than
// from a second version of the same geometry kept here.
std::vector<Zephra::FloorBox> FloorBoxesOf(const std::vector<FloorBoxDesc>& floor) {
    std::vector<Zephra::FloorBox> boxes;
    boxes.reserve(floor.size());
    for (const FloorBoxDesc& box : floor) boxes.push_back({box.centre, box.size});
    return boxes;
}

std::optional<engine::Vec2> StageLayout::FloorSpanAt(float z) const {
    // Each call converts the whole floor anew; the checker calls this once per person and once per
    // row.
    return Zephra::FloorBox::SpanAt(FloorBoxesOf(floor), z);
}

// Looks at x and z only, so height plays no part. Edges count as floor: a box centred at z = 5 and
// 30 deep covers -10 to 20, both included. One box must hold the position by itself.
bool StageLayout::OnFloor(const engine::Vec3& position) const {
    for (const FloorBoxDesc& box : floor) {
        const engine::Vec3 half = 0.5f * box.size;
        if (std::abs(position.x - box.centre.x) <= half.x && std::abs(position.z - box.centre.z) <= half.z) {
            return true;
        }
    }
    return false;
}

// An empty result means that every check passed. Templates are looked up by name during the call,
// so they must be registered before it.
std::vector<engine::AssetError> ValidateStageLayout(const StageLayout& layout,
                                                    const engine::TemplateRegistry& templates) {
    return LayoutChecker(layout, templates).Run();
}

}  // namespace content
