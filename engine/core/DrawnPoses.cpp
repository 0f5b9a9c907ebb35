/*
 * While a physics step records, transforms report here before they change. The first report in a
 * step stores the world pose the step began with; EndStep adds the pose it ended with and drops
 * entries that did not move. Queries take the entry of the transform or its nearest listed
 * ancestor and correct the current pose by it. Entries and transforms refer to each other through
 * m_drawnPoses and m_drawnSlot, and m_corrections runs parallel to m_entries, so additions and
 * removals must update all of these together.
 */
#include "engine/core/DrawnPoses.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace engine {
namespace {
// The poses of the engine whose physics step is running, if any.
thread_local DrawnPoses* s_recording = nullptr;
}  // namespace

// Transforms may outlive this object, so their back pointers are cleared; otherwise their next
// report would follow a dangling one.
DrawnPoses::~DrawnPoses() {
    if (s_recording == this) s_recording = nullptr;
    for (Entry& entry : m_entries) {
        entry.transform->m_drawnPoses = nullptr;
        entry.transform->m_drawnSlot = -1;
    }
}

void DrawnPoses::BeginStep() {
    // A new number makes every existing entry count as not yet moved, without touching the
    // entries.
    ++m_step;
    m_recording = true;
    m_simulatedPoses = false;
    m_movedAfterSimulation = false;
    s_recording = this;
}

void DrawnPoses::EndStep() {
    m_recording = false;
    if (s_recording == this) s_recording = nullptr;
    // A move after the write-back may have carried a body along below what moved.
    const bool readAll = m_movedAfterSimulation;
    // Backwards, because Remove fills the gap with the last entry: of three entries, removing
    // index 1 moves index 2 there, and that one has already been handled.
    for (size_t i = m_entries.size(); i-- > 0;) {
        Entry& entry = m_entries[i];
        if (entry.notedStep != m_step) {
            Remove(i);  // it did not move in this step: drawn where it is, or with its parent
            continue;
        }
        if (readAll || !entry.afterKnown)
            entry.after = {entry.transform->position(), entry.transform->rotation()};
        if (entry.snap) entry.before = entry.after;
    }
    // The poses changed, so cached corrections are stale even if the fraction stays the same.
    ++m_fractionStamp;
}

void DrawnPoses::SetFraction(float fraction) {
    m_fraction = std::clamp(fraction, 0.0f, 1.0f);
    ++m_fractionStamp;
}

void DrawnPoses::NoteMove(Transform& transform) {
    if (!s_recording) return;
    if (s_recording->m_simulatedPoses) s_recording->m_movedAfterSimulation = true;
    s_recording->Note(transform);
}

// Leaves m_movedAfterSimulation alone; otherwise the second body written back would look like a
// later move and make EndStep read everything again.
void DrawnPoses::NoteSimulatedMove(Transform& transform) {
    if (s_recording) s_recording->Note(transform);
}

void DrawnPoses::NoteSimulatedPose(const Transform& transform) {
    DrawnPoses* poses = s_recording;
    if (!poses || transform.m_drawnPoses != poses) return;
    Entry& entry = poses->m_entries[static_cast<size_t>(transform.m_drawnSlot)];
    entry.after = {transform.position(), transform.rotation()};
    entry.afterKnown = true;
    poses->m_simulatedPoses = true;
}

void DrawnPoses::NoteReparent(Transform& transform) {
    if (s_recording) {
        if (s_recording->m_simulatedPoses) s_recording->m_movedAfterSimulation = true;
        s_recording->Note(transform);
        // Set after Note, which clears snap on the first report of a step. EndStep then makes
        // before equal to after, which leaves nothing to blend.
        s_recording->m_entries[static_cast<size_t>(transform.m_drawnSlot)].snap = true;
    } else if (transform.m_drawnPoses) {
        transform.m_drawnPoses->Forget(transform);
    }
}

void DrawnPoses::Forget(Transform& transform) {
    if (transform.m_drawnPoses != this || transform.m_drawnSlot < 0) return;
    Remove(static_cast<size_t>(transform.m_drawnSlot));
}

void DrawnPoses::Note(Transform& transform) {
    if (transform.m_drawnPoses == this) {
        Entry& entry = m_entries[static_cast<size_t>(transform.m_drawnSlot)];
        // Later moves in the same step keep the first before pose, so several moves blend as one.
        if (entry.notedStep == m_step) return;
        entry.before = BeforePose(transform);
        entry.notedStep = m_step;
        entry.snap = false;
        entry.afterKnown = false;
        return;
    }
    if (transform.m_drawnPoses) transform.m_drawnPoses->Forget(transform);
    Entry entry;
    entry.transform = &transform;
    entry.before = BeforePose(transform);
    entry.notedStep = m_step;
    transform.m_drawnPoses = this;
    transform.m_drawnSlot = static_cast<int32_t>(m_entries.size());
    m_entries.push_back(entry);
    m_corrections.emplace_back();
}

DrawnPoses::Pose DrawnPoses::BeforePose(const Transform& transform) const {
    const Pose now{transform.position(), transform.rotation()};
    // An ancestor that already moved in this step carried this transform along: it began where that
    // ancestor's pose at the start of the step puts it.
    for (const Transform* up = transform.parent(); up; up = up->parent()) {
        if (up->m_drawnPoses != this) continue;
        const Entry& moved = m_entries[static_cast<size_t>(up->m_drawnSlot)];
        if (moved.notedStep != m_step) continue;
        // Without rotation, a parent that went from x = 0 to 5 and a child now at 7 give an offset
        // of 2, so the child began at 2.
        const Quat toLocal = glm::inverse(up->rotation());
        const Vec3 offset = toLocal * (now.position - up->position());
        return {moved.before.position + moved.before.rotation * offset,
                glm::normalize(moved.before.rotation * toLocal * now.rotation)};
    }
    return now;
}

// The nearest entry is enough: its world poses already include what its ancestors did, so
// combining several would count that motion twice.
const DrawnPoses::Entry* DrawnPoses::NearestMoved(const Transform& transform) const {
    for (const Transform* at = &transform; at; at = at->parent()) {
        if (at->m_drawnPoses == this) return &m_entries[static_cast<size_t>(at->m_drawnSlot)];
    }
    return nullptr;
}

const Mat4& DrawnPoses::CorrectionOf(const Entry& entry) const {
    // The index comes from the entry's address, so entry must be an element of m_entries, not a
    // copy.
    Correction& cached = m_corrections[static_cast<size_t>(&entry - m_entries.data())];
    if (cached.stamp == m_fractionStamp) return cached.matrix;
    // Going from x = 0 to 1, at fraction 0.25 the drawn position is 0.25, so the correction shifts
    // by -0.75.
    const Vec3 position = glm::mix(entry.before.position, entry.after.position, m_fraction);
    const Quat rotation = glm::slerp(entry.before.rotation, entry.after.rotation, m_fraction);
    // World-space move from the pose the step ended at to the drawn one; applied to the current
    // pose, so a change made after the step still shows at once.
    cached.matrix = glm::translate(Mat4(1.0f), position) *
                    glm::mat4_cast(glm::normalize(rotation * glm::inverse(entry.after.rotation))) *
                    glm::translate(Mat4(1.0f), -entry.after.position);
    cached.stamp = m_fractionStamp;
    return cached.matrix;
}

Mat4 DrawnPoses::DrawnMatrix(const Transform& transform) const {
    const Entry* moved = NearestMoved(transform);
    if (!moved) return transform.localToWorldMatrix();
    return CorrectionOf(*moved) * transform.localToWorldMatrix();
}

Mat4 DrawnPoses::CorrectionFor(const Transform& transform) const {
    const Entry* moved = NearestMoved(transform);
    return moved ? CorrectionOf(*moved) : Mat4(1.0f);
}

Vec3 DrawnPoses::DrawnPosition(const Transform& transform) const {
    const Entry* moved = NearestMoved(transform);
    if (!moved) return transform.position();
    return Vec3(CorrectionOf(*moved) * Vec4(transform.position(), 1.0f));
}

Quat DrawnPoses::DrawnRotation(const Transform& transform) const {
    const Entry* moved = NearestMoved(transform);
    if (!moved) return transform.rotation();
    const Quat rotation = glm::slerp(moved->before.rotation, moved->after.rotation, m_fraction);
    return glm::normalize(rotation * glm::inverse(moved->after.rotation) * transform.rotation());
}

void DrawnPoses::Remove(size_t index) {
    m_entries[index].transform->m_drawnPoses = nullptr;
    m_entries[index].transform->m_drawnSlot = -1;
    // Skipped for the last entry, which would otherwise give the removed transform its slot back.
    if (index + 1 != m_entries.size()) {
        m_entries[index] = m_entries.back();
        m_corrections[index] = m_corrections.back();
        m_entries[index].transform->m_drawnSlot = static_cast<int32_t>(index);
    }
    m_entries.pop_back();
    m_corrections.pop_back();
}

}  // namespace engine
