/*
 * Keeps local position, rotation and scale as the source, and derives the world pose and matrices
 * from the parent chain when they are needed. Setters tell DrawnPoses, change the local values and
 * mark the transform and its subtree dirty; UpdateWorld later composes the parent's pose with the
 * local one. A subtree mark lets repeated moves skip descendants already dirty, so cleaning a
 * transform or clearing its changed flag must take that mark off its ancestors. Simulated moves
 * dirty the subtree too but leave the moved transform's own changed flag off.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/DrawnPoses.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() {
    if (m_drawnPoses) m_drawnPoses->Forget(*this);
}

namespace {
std::atomic<uint64_t> s_hierarchyVersion{0};
}  // namespace

// SetParent raises this count for every transform in the process. Relaxed order makes the count
// itself atomic but orders no other memory.
uint64_t Transform::hierarchyVersion() {
    return s_hierarchyVersion.load(std::memory_order_relaxed);
}

const std::shared_ptr<LifeToken>& Transform::lifeToken() const {
    return m_gameObject.lifeToken();
}

void Transform::MarkDirty() {
    m_hasChanged = true;
    m_dirty = true;
    MarkBelow();
}

// The mark means that everything below is already dirty and flagged as changed. Moving a parent
// twice with no child read in between walks the children once; the second call returns at once.
void Transform::MarkBelow() {
    if (m_subtreeMarked) return;
    for (Transform* child : m_children) child->MarkDirty();
    m_subtreeMarked = true;
}

// An ancestor's mark promises that this flag is set. Left on, it would make the ancestor's next
// move skip this transform, and the change would go unflagged.
void Transform::ClearChanged() {
    m_hasChanged = false;
    UnmarkAncestors();
}

void Transform::UnmarkAncestors() const {
    // A marked transform has every transform below it marked too, so the walk stops at the first
    // ancestor that is not.
    for (Transform* t = m_parent; t && t->m_subtreeMarked; t = t->m_parent) t->m_subtreeMarked = false;
}

namespace {

// Builds T * R * S: scaling the columns of the rotation matrix applies the scale before the
// rotation.
Mat4 PoseMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

// Exact comparison costs no correctness: a nearly identity rotation only sends children down a
// more general path.
bool IsIdentity(const Quat& rotation) {
    return rotation.w == 1.0f && rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f;
}

bool Uniform(const Vec3& scale) {
    return scale.x == scale.y && scale.y == scale.z;
}

}  // namespace

bool Transform::TranslationOnly() const {
    return IsIdentity(m_localRotation) && m_localScale == Vec3(1.0f);
}

void Transform::UpdateWorld() const {
    WorldPose& pose = m_worldPose;
    if (!m_parent) {
        pose = {m_localPosition, m_localRotation, m_localScale, true, TranslationOnly()};
        return Cleaned();
    }
    const WorldPose& up = m_parent->World();
    if (up.translationOnly) {
        // A parent offset of (10, 0, 0) and a local position of (1, 2, 0) give (11, 2, 0), with no
        // rotation or matrix work.
        pose = {up.position + m_localPosition, m_localRotation, m_localScale, true, TranslationOnly()};
    } else if (up.exact && Uniform(up.scale)) {
        // A uniform scale commutes with the rotation, so the composed matrix is again T * R * S.
        const float s = up.scale.x;
        // With the parent at (10, 0, 0), scaled by 2 and turned 90 degrees about z, local (1, 0,
        // 0) scales to (2, 0, 0), turns to (0, 2, 0) and lands at (10, 2, 0).
        pose = {up.position + up.rotation * (s * m_localPosition),
                glm::normalize(up.rotation * m_localRotation), s * m_localScale, true, false};
    } else {
        // Under a non-uniform scale the child may be sheared: only the matrix holds its placement.
        m_world = m_parent->localToWorldMatrix() * PoseMatrix(m_localPosition, m_localRotation, m_localScale);
        // Column lengths give the size along each axis but lose sign and shear, so the pose is
        // stored as not exact and point conversions use the matrix.
        const Vec3 scale(glm::length(Vec3(m_world[0])), glm::length(Vec3(m_world[1])),
                         glm::length(Vec3(m_world[2])));
        pose = {Vec3(m_world[3]), glm::normalize(up.rotation * m_localRotation), scale, false, false};
    }
    Cleaned();
}

void Transform::Cleaned() const {
    m_dirty = false;
    // An inexact pose has just filled m_world itself; an exact one has its matrix built on first
    // request.
    m_matrixStale = m_worldPose.exact;
    m_inverseStale = true;
    // What hangs below stays dirty, so this transform's own mark holds.
    UnmarkAncestors();
}

void Transform::SetLocalPosition(const Vec3& position) {
    DrawnPoses::NoteMove(*this);
    m_localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& rotation) {
    DrawnPoses::NoteMove(*this);
    m_localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& scale) {
    DrawnPoses::NoteMove(*this);
    m_localScale = scale;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    const WorldPose& pose = World();
    if (m_matrixStale) {
        m_world = PoseMatrix(pose.position, pose.rotation, pose.scale);
        m_matrixStale = false;
    }
    return m_world;
}

Mat4 Transform::worldToLocalMatrix() const {
    // Kept until the transform moves: every child placed in world space asks its parent for it.
    const Mat4& world = localToWorldMatrix();
    if (m_inverseStale) {
        m_worldInverse = glm::inverse(world);
        m_inverseStale = false;
    }
    return m_worldInverse;
}

Vec3 Transform::lossyScale() const {
    // A root's world scale is its local scale, so no pose has to be derived. Mirrored axes come
    // out positive.
    return glm::abs(m_parent ? World().scale : m_localScale);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const WorldPose& pose = World();
    if (pose.translationOnly) return pose.position + local;
    if (pose.exact) return pose.position + pose.rotation * (pose.scale * local);
    // UpdateWorld fills m_world whenever the pose is inexact, so it is current here without a
    // stale check.
    return Vec3(m_world * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const WorldPose& pose = World();
    if (pose.translationOnly) return world - pose.position;
    // Undoes the steps in reverse order: offset, rotation, scale. With position (1, 0, 0), no
    // rotation and scale 2, world (5, 0, 0) becomes (4, 0, 0), then (2, 0, 0).
    if (pose.exact) return (glm::inverse(pose.rotation) * (world - pose.position)) / pose.scale;
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::SetPosition(const Vec3& position) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quat& rotation) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
    // As SetPosition then SetRotation, with the subtree marked once.
    DrawnPoses::NoteMove(*this);
    PlaceInWorld(position, rotation);
    MarkDirty();
}

// Writes local values only; the caller must mark the subtree afterwards, or the old world pose
// stays in use.
void Transform::PlaceInWorld(const Vec3& position, const Quat& rotation) {
    if (m_parent) {
        const WorldPose& up = m_parent->World();
        m_localPosition = m_parent->InverseTransformPoint(position);
        m_localRotation =
            glm::normalize(up.translationOnly ? rotation : glm::inverse(up.rotation) * rotation);
    } else {
        m_localPosition = position;
        m_localRotation = glm::normalize(rotation);
    }
}

void Transform::SetSimulatedPosition(const Vec3& position) {
    DrawnPoses::NoteSimulatedMove(*this);
    if (MoveCleanWorldPose(position)) return DrawnPoses::NoteSimulatedPose(*this);
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(position) : position;
    Simulated();
}

// Returns false before writing anything, so SetSimulatedPosition can still take the full path.
bool Transform::MoveCleanWorldPose(const Vec3& position) {
    // Most bodies sit at the root or under a parent that only offsets them: their clean world pose
    // keeps its rotation and scale, and only its position follows, as deriving it would make it.
    if (m_dirty) return false;
    if (!m_parent) {
        m_localPosition = position;
        m_worldPose.position = position;
    } else {
        const WorldPose& up = m_parent->World();
        if (!up.translationOnly) return false;
        m_localPosition = position - up.position;
        // Under a parent at (5, 0, 0), a target of (7, 1, 0) gives local (2, 1, 0). Adding the
        // offset back repeats UpdateWorld's arithmetic, rounding included.
        m_worldPose.position = up.position + m_localPosition;
    }
    m_matrixStale = true;
    m_inverseStale = true;
    // The children still count as changed while this transform does not, which is why the
    // ancestors lose their marks below.
    m_hasChanged = false;
    MarkBelow();
    UnmarkAncestors();
    return true;
}

void Transform::SetSimulatedPose(const Vec3& position, const Quat& rotation) {
    DrawnPoses::NoteSimulatedMove(*this);
    PlaceInWorld(position, rotation);
    Simulated();
}

void Transform::Simulated() {
    // What hangs below has changed, this transform has not.
    MarkDirty();
    ClearChanged();
    DrawnPoses::NoteSimulatedPose(*this);
}

// Keeps the order of the remaining siblings. It neither marks the subtree nor reports the change;
// SetParent does both after relinking.
void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

// Refuses a parent from its own subtree, which would close the parent chain into a loop. Without
// worldPositionStays the local values are kept and now apply relative to the new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this || (parent && parent->IsChildOf(*this))) return;
    // World placement and active state must be read while the old parent is still linked, since
    // both can depend on it.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = m_gameObject.activeInHierarchy();
    DrawnPoses::NoteReparent(*this);
    DetachFromParent();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    s_hierarchyVersion.fetch_add(1, std::memory_order_relaxed);
    if (worldPositionStays) {
        m_localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        m_localRotation =
            parent ? glm::normalize(glm::inverse(parent->rotation()) * worldRotation) : worldRotation;
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent scaled by 2 becomes a local scale of 3.
        m_localScale = worldScale / parentScale;
    }
    MarkDirty();
    m_gameObject.OnHierarchyChanged(wasActive);
}

// Searches the parent's list, so the cost grows with the number of siblings; a root gives 0.
int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace engine
