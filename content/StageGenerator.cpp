#include "content/StageGenerator.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace content {
namespace {

constexpr float kFirstPiece = 20.0f;        // the first person or roller after the start
constexpr float kLastPieceGap = 14.0f;      // nothing but a gate this close before the goal
constexpr float kPersonSpacing = 6.0f;      // along z in lanes and zigzags, as in the catalogue
constexpr float kRowSpacing = 14.0f;        // between two rows of rollers: never read as one row
constexpr float kGateClearance = 8.0f;      // between a gate and a row of rollers
constexpr float kGateEvery = 75.0f;         // a gate about this often
constexpr float kZigzagReach = 2.0f;        // a zigzag's people stand at most this far from its middle
constexpr float kLaneChange = 1.0f;         // a new piece starts this far sideways from the last person,
constexpr float kLaneChangePerUnit = 0.4f;  // and this much further per unit of z between them
constexpr float kGateShadow = 12.0f;        // nobody stands this far past a gate
constexpr float kLeastGap = 3.4f;           // a row's free span: the check's 3 and some room
constexpr float kWidestGap = 4.6f;
constexpr float kNarrowestDrum = 1.6f;
constexpr float kWidestDrum = 4.5f;
constexpr float kFloorBehindStart = 14.0f;
constexpr float kFloorPastLength = 12.0f;
constexpr float kStartGateZ = -3.0f;
constexpr float kWidestPeopleLane = 4.0f;  // people no farther out than this, however wide the floor
constexpr const char* kPeopleTemplates[] = {kPeopleTemplate, "EscapePeopleBlue", "EscapePeopleGreen"};

float Tenth(float value) {
    return std::round(value * 10.0f) / 10.0f;
}

}  // namespace

StageGenerator::StageGenerator(uint64_t seed) : m_state(seed) {}

uint64_t StageGenerator::Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float StageGenerator::Uniform(float low, float high) {
    const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
    return low + static_cast<float>(unit) * (high - low);
}

int StageGenerator::Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
}

bool StageGenerator::Chance(float probability) {
    return Uniform(0.0f, 1.0f) < probability;
}

StageLayout StageGenerator::Generate() {
    StageLayout layout;
    m_goalZ = std::round(Uniform(kShortestGoal, kLongestGoal));
    m_floorHalf = 0.5f * std::round(Uniform(kNarrowestFloor, kWidestFloor) * 2.0f) / 2.0f;
    m_peopleHalf = std::min(kWidestPeopleLane, m_floorHalf - kPeopleEdgeMargin);
    m_rollerHalf = m_floorHalf;
    m_busy = Uniform(0.8f, 1.5f);
    m_rowZs.clear();
    m_lastX = 0.0f;
    m_lastZ = 0.0f;
    layout.length = m_goalZ + 10.0f;
    const float floorBack = -kFloorBehindStart;
    const float floorFront = layout.length + kFloorPastLength;
    layout.floor.push_back({engine::Vec3(0.0f, -0.5f, 0.5f * (floorBack + floorFront)),
                            engine::Vec3(2.0f * m_floorHalf, 1.0f, floorFront - floorBack)});
    layout.goal = {engine::Vec3(0.0f, 0.0f, m_goalZ), kGoalTemplate};
    layout.startGate = PlacedDesc{engine::Vec3(0.0f, 0.0f, kStartGateZ), kStartGateTemplate};
    DrawGates();
    PlaceCourse(layout);
    PlaceGates(layout);
    PlaceEnemies(layout);
    PlaceClouds(layout);
    return layout;
}

// Pieces one after the other from the start to shortly before the goal; rollers come more often
// further on, so a stage grows harder as it goes.
void StageGenerator::PlaceCourse(StageLayout& layout) {
    float z = kFirstPiece;
    const float end = m_goalZ - kLastPieceGap;
    while (z < end) {
        const float progress = z / m_goalZ;
        const float roll = Uniform(0.0f, 1.0f);
        float next;
        if (InGateShadow(z)) {
            z += 2.0f;
            continue;
        }
        if (roll < 0.25f + 0.25f * progress && !NearGate(z) &&
            (m_rowZs.empty() || z - m_rowZs.back() >= kRowSpacing))
            next = PlaceRollerRow(layout, z);
        else if (roll < 0.62f)
            next = PlaceLane(layout, z);
        else if (roll < 0.82f)
            next = PlaceZigzag(layout, z);
        else
            next = PlaceCluster(layout, z);
        z = next + Uniform(3.0f, 8.0f) / m_busy;
    }
    // A piece may run past the end; what lies too close to the goal goes.
    std::erase_if(layout.people, [&](const PlacedDesc& person) {
        return person.position.z >= end + 6.0f || InGateShadow(person.position.z);
    });
}

float StageGenerator::PlaceLane(StageLayout& layout, float z) {
    const float x = LaneNear(z, m_peopleHalf);
    const int count = Between(3, 7);
    for (int i = 0; i < count; ++i) AddPerson(layout, x, z + static_cast<float>(i) * kPersonSpacing);
    return z + static_cast<float>(count - 1) * kPersonSpacing;
}

float StageGenerator::PlaceZigzag(StageLayout& layout, float z) {
    const float reach = Uniform(1.2f, std::min(kZigzagReach, m_peopleHalf));
    const float middle = LaneNear(z, m_peopleHalf - reach);
    const int count = Between(4, 7);
    const float side = Chance(0.5f) ? 1.0f : -1.0f;
    for (int i = 0; i < count; ++i) {
        const float x = middle + (i % 2 == 0 ? side : -side) * reach * (i == 0 ? 0.0f : 1.0f);
        AddPerson(layout, x, z + static_cast<float>(i) * kPersonSpacing);
    }
    return z + static_cast<float>(count - 1) * kPersonSpacing;
}

float StageGenerator::PlaceCluster(StageLayout& layout, float z) {
    const float x = LaneNear(z, m_peopleHalf - 0.6f);
    const int count = Between(3, 5);
    for (int i = 0; i < count; ++i) AddPerson(layout, x + Uniform(-0.6f, 0.6f), z + Uniform(-1.5f, 1.5f));
    return z + 1.5f;
}

// One row across the course: either a single drum, or drums filling all but one free span of
// kLeastGap to kWidestGap; often people stand in the free span right beside a drum.
float StageGenerator::PlaceRollerRow(StageLayout& layout, float z) {
    m_rowZs.push_back(z);
    const float gap = Uniform(kLeastGap, kWidestGap);
    const float gapLeft = Uniform(-m_rollerHalf, m_rollerHalf - gap);
    const float gapRight = gapLeft + gap;
    const size_t firstDrum = layout.obstacles.size();
    if (Chance(0.35f)) {
        // A single drum on one side of the gap.
        const float width = Uniform(kNarrowestDrum, kWidestDrum);
        if (gapLeft + m_rollerHalf > gap + 0.5f)
            AddDrum(layout, std::max(-m_rollerHalf, gapLeft - width), gapLeft, z);
        else
            AddDrum(layout, gapRight, std::min(m_rollerHalf, gapRight + width), z);
    } else {
        AddDrum(layout, -m_rollerHalf, gapLeft, z);
        AddDrum(layout, gapRight, m_rollerHalf, z);
    }
    if (Chance(0.6f)) PlaceBesideDrums(layout, firstDrum, z);
    return z + 2.0f;
}

// People right beside one of the row's drums (from firstDrum on), as close as a craft centred on
// them still clears the drum (its hit box is 2.4 wide), where the craft can reach them.
void StageGenerator::PlaceBesideDrums(StageLayout& layout, size_t firstDrum, float z) {
    const float inside = Uniform(1.4f, 1.8f);
    const float reach = kLaneChange + kLaneChangePerUnit * std::max(0.0f, z - m_lastZ);
    std::vector<float> places;
    for (size_t i = firstDrum; i < layout.obstacles.size(); ++i) {
        const PlacedDesc& drum = layout.obstacles[i];
        for (const float x :
             {drum.position.x - 0.5f * drum.width - inside, drum.position.x + 0.5f * drum.width + inside}) {
            const bool free =
                std::none_of(layout.obstacles.begin() + static_cast<std::ptrdiff_t>(firstDrum),
                             layout.obstacles.end(), [&](const PlacedDesc& other) {
                                 return std::abs(other.position.x - x) < 0.5f * other.width + 1.3f;
                             });
            if (free && std::abs(x) <= m_peopleHalf && std::abs(x - m_lastX) <= reach) places.push_back(x);
        }
    }
    if (places.empty()) return;
    const float x = places[Next() % places.size()];
    const int count = Between(2, 4);
    for (int i = 0; i < count; ++i) AddPerson(layout, x + Uniform(-0.2f, 0.2f), z + Uniform(-2.0f, 2.0f));
}

// A lane within half of x's range that a craft flying over the last person placed can still reach.
float StageGenerator::LaneNear(float z, float half) {
    const float reach = kLaneChange + kLaneChangePerUnit * std::max(0.0f, z - m_lastZ);
    return Uniform(std::max(-half, m_lastX - reach), std::min(half, m_lastX + reach));
}

void StageGenerator::AddPerson(StageLayout& layout, float x, float z) {
    if (layout.people.size() >= 54) return;
    const char* templ = kPeopleTemplates[Next() % std::size(kPeopleTemplates)];
    const float clamped = std::clamp(x, -m_peopleHalf, m_peopleHalf);
    if (z >= m_lastZ) {
        m_lastX = clamped;
        m_lastZ = z;
    }
    layout.people.push_back({engine::Vec3(Tenth(clamped), 0.0f, Tenth(std::max(z, 1.0f))), templ});
}

// A drum covering [left, right], split in two when wider than the widest drum; a stub too narrow
// to be a drum is left out (it only widens the row's gap).
void StageGenerator::AddDrum(StageLayout& layout, float left, float right, float z) {
    const float span = right - left;
    if (span < kNarrowestDrum) return;
    const int drums = static_cast<int>(std::ceil(span / kWidestDrum));
    const float width = span / static_cast<float>(drums);
    for (int i = 0; i < drums; ++i) {
        // Rounded inwards, so rounding never narrows the gap.
        const float from = std::ceil((left + static_cast<float>(i) * width) * 10.0f) / 10.0f;
        const float to = std::floor((left + static_cast<float>(i + 1) * width) * 10.0f) / 10.0f;
        const float centre = Tenth(0.5f * (from + to));
        const float half = std::min(centre - from, to - centre);
        PlacedDesc drum{engine::Vec3(centre, 0.0f, Tenth(z)), kObstacleTemplate};
        drum.width = std::floor(2.0f * half * 10.0f) / 10.0f;
        if (drum.width > 0.0f) layout.obstacles.push_back(drum);
    }
}

// About every kGateEvery units, the last one shortly before the goal (so the people caught late
// are stored too); drawn before the course, which leaves each a stretch clear of people from just
// before it to kGateShadow after it (while the chain rises into the craft nobody is caught) and of
// rollers within kGateClearance.
void StageGenerator::DrawGates() {
    m_gateZs.clear();
    const int gates = std::max(1, static_cast<int>(m_goalZ / kGateEvery));
    for (int i = 1; i <= gates; ++i) {
        m_gateZs.push_back(
            Tenth(m_goalZ * static_cast<float>(i) / static_cast<float>(gates + 1) + Uniform(-8.0f, 8.0f)));
    }
    m_gateZs.push_back(Tenth(m_goalZ - Uniform(9.0f, 12.0f)));
}

bool StageGenerator::InGateShadow(float z) const {
    return std::any_of(m_gateZs.begin(), m_gateZs.end(),
                       [&](float gate) { return z > gate - 2.0f && z < gate + kGateShadow; });
}

bool StageGenerator::NearGate(float z) const {
    return std::any_of(m_gateZs.begin(), m_gateZs.end(),
                       [&](float gate) { return std::abs(z - gate) < kGateClearance; });
}

void StageGenerator::PlaceGates(StageLayout& layout) {
    for (float z : m_gateZs) layout.gates.push_back({engine::Vec3(0.0f, 0.0f, z), kGateTemplate});
}

void StageGenerator::PlaceEnemies(StageLayout& layout) {
    const int count = Between(0, kMostEnemies);
    for (int i = 0; i < count; ++i) {
        const float x = Uniform(-std::min(3.2f, m_floorHalf - 0.8f), std::min(3.2f, m_floorHalf - 0.8f));
        layout.enemies.push_back(
            {engine::Vec3(Tenth(x), 0.0f, Tenth(Uniform(-10.5f, -7.5f))), kEnemyTemplate});
    }
}

void StageGenerator::PlaceClouds(StageLayout& layout) {
    for (float z = 8.0f; z < layout.length; z += 24.0f) {
        const float side = (static_cast<int>(z / 24.0f) % 2 == 0) ? -1.0f : 1.0f;
        CloudDesc cloud;
        cloud.position =
            engine::Vec3(Tenth(side * (m_floorHalf + Uniform(4.0f, 7.0f))), Tenth(Uniform(6.0f, 8.0f)), z);
        cloud.scale =
            engine::Vec3(Tenth(Uniform(1.4f, 2.0f)), Tenth(Uniform(1.0f, 1.3f)), Tenth(Uniform(1.1f, 1.5f)));
        layout.clouds.push_back(cloud);
    }
}

}  // namespace content
