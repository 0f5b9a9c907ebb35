#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Transform;

// Where things are drawn between two physics steps. The steps move the simulation in 0.02 s leaps
// while frames come at their own rate; drawing the simulated poses would make everything the steps
// move stand still in frames without a step. So every transform moved during a step (by code in
// FixedUpdate, by the physics world writing bodies back, by contacts) keeps its world pose before
// and after that step, and is drawn at the elapsed fraction of the step between the two; what hangs
// below it is drawn with it. Everything else is drawn where it is.
//
// The simulated pose is never touched: Transform reads what the steps computed, so results do not
// depend on the frame rate of the picture. A change made outside the steps (code in Update, a tween,
// a scene load) shows at once, never as a sweep, and so does a reparenting.
//
// One per engine, driven by Engine::Frame; queries are for the render phase and for what follows a
// drawn object every frame (a camera target). Main thread only.
class DrawnPoses {
public:
    DrawnPoses() = default;
    ~DrawnPoses();
    DrawnPoses(const DrawnPoses&) = delete;
    DrawnPoses& operator=(const DrawnPoses&) = delete;

    // Engine::Frame brackets every physics step with these, and after the steps sets how far the
    // frame has come into the next one (0..1).
    void BeginStep();
    void EndStep();
    void SetFraction(float fraction);
    float fraction() const { return m_fraction; }

    // The drawn placement of a transform: its world matrix moved back along its last step's motion
    // (or its nearest moved ancestor's) by the part of the step not yet elapsed.
    Mat4 DrawnMatrix(const Transform& transform) const;
    Vec3 DrawnPosition(const Transform& transform) const;
    Quat DrawnRotation(const Transform& transform) const;
    // The world-space move from the simulated to the drawn placement (identity when they agree),
    // for drawing code that has world-space points of its own.
    Mat4 CorrectionFor(const Transform& transform) const;

    // How many transforms are drawn between steps now (for tests and the debug overlay).
    size_t movedCount() const { return m_entries.size(); }

    // Called by Transform only: before it changes while a step records, and when it is reparented
    // or destroyed.
    static void NoteMove(Transform& transform);
    static void NoteReparent(Transform& transform);
    void Forget(Transform& transform);
    // Called by Transform only, for the physics write-back: before it moves a body, and right after,
    // when the body's pose is the one the step ends with unless something moves after the
    // write-back, so the step's end need not read every body again.
    static void NoteSimulatedMove(Transform& transform);
    static void NoteSimulatedPose(const Transform& transform);

private:
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // Kept small: every step notes and ends each moved transform's entry.
    struct Entry {
        Transform* transform = nullptr;
        Pose before;  // world pose when the step began
        Pose after;   // world pose when it ended
        uint32_t notedStep = 0;
        bool snap = false;        // reparented during the step: draw where it ends
        bool afterKnown = false;  // the physics write-back gave after in this step
    };
    // The drawn correction of the entry at the same index, made once per fraction for the renderer.
    struct Correction {
        uint64_t stamp = 0;
        Mat4 matrix{1.0f};
    };

    void Note(Transform& transform);
    Pose BeforePose(const Transform& transform) const;
    const Entry* NearestMoved(const Transform& transform) const;
    const Mat4& CorrectionOf(const Entry& entry) const;
    void Remove(size_t index);

    std::vector<Entry> m_entries;
    mutable std::vector<Correction> m_corrections;
    uint32_t m_step = 0;
    // Set once the write-back gave poses in this step, and once anything moved after that: then
    // the step's end reads every moved transform as it is.
    bool m_simulatedPoses = false;
    bool m_movedAfterSimulation = false;
    uint64_t m_fractionStamp = 1;
    float m_fraction = 1.0f;
    bool m_recording = false;
};

}  // namespace engine
