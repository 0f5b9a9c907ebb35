#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/StageLayout.h"

namespace content {

// Makes a stage layout from a seed, the same layout for the same seed on every machine: a course
// of a drawn length (a flight of 26 to 44 s) and floor width (narrower and wider than the
// catalogue's), people in lanes, clusters and zigzags, rows of rollers that always leave a gap
// (often with people right beside a roller, also in the outer lanes), store gates, enemies behind
// the start gate and a goal. Its ranges reach past the hardest catalogue stage: up to 54 people,
// rows of up to three drums every 14 units, up to 10 enemies. Every layout it makes passes
// ValidateStageLayout. Coordinates are rounded to a tenth, so a layout written out and read back is
// the same layout.
class StageGenerator {
public:
    static constexpr float kShortestGoal = 172.0f;  // 26 s at 6.6 units a second
    static constexpr float kLongestGoal = 290.0f;   // 44 s
    static constexpr float kNarrowestFloor = 7.0f;
    static constexpr float kWidestFloor = 13.0f;
    static constexpr int kMostEnemies = 10;

    explicit StageGenerator(uint64_t seed);

    StageLayout Generate();

private:
    // The next random number: splitmix64, so layouts do not depend on the standard library.
    uint64_t Next();
    float Uniform(float low, float high);
    int Between(int low, int high);  // both ends included
    bool Chance(float probability);

    void PlaceCourse(StageLayout& layout);
    float PlaceLane(StageLayout& layout, float z);
    float PlaceZigzag(StageLayout& layout, float z);
    float PlaceCluster(StageLayout& layout, float z);
    float PlaceRollerRow(StageLayout& layout, float z);
    float LaneNear(float z, float half);
    void PlaceBesideDrums(StageLayout& layout, size_t firstDrum, float z);
    void AddPerson(StageLayout& layout, float x, float z);
    void AddDrum(StageLayout& layout, float left, float right, float z);
    void DrawGates();
    bool InGateShadow(float z) const;
    bool NearGate(float z) const;
    void PlaceGates(StageLayout& layout);
    void PlaceEnemies(StageLayout& layout);
    void PlaceClouds(StageLayout& layout);

    uint64_t m_state;
    float m_goalZ = 0.0f;
    float m_floorHalf = 0.0f;
    float m_peopleHalf = 0.0f;  // the outer lanes: people stand at most this far out
    float m_rollerHalf = 0.0f;  // rollers lie within this, the span the row check measures
    float m_busy = 1.0f;        // how closely the pieces follow each other
    std::vector<float> m_rowZs;
    std::vector<float> m_gateZs;
    float m_lastX = 0.0f;  // the last person placed
    float m_lastZ = 0.0f;
};

}  // namespace content
