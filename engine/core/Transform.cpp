#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/DrawnPoses.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() {
    if (m_drawnPoses) m_drawnPoses->Forget(*this);
}

const std::shared_ptr<LifeToken>& Transform::lifeToken() const {
    return m_gameObject.lifeToken();
}

void Transform::MarkDirty() {
    m_hasChanged = true;
    m_dirty = true;
    for (Transform* child : m_children) child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!m_dirty) return;
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    if (m_parent) {
        m_world = m_parent->localToWorldMatrix() * local;
        m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
    m_inverseStale = true;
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
    UpdateWorld();
    return m_world;
}

Mat4 Transform::worldToLocalMatrix() const {
    // Kept until the transform moves: every child placed in world space asks its parent for it.
    UpdateWorld();
    if (m_inverseStale) {
        m_worldInverse = glm::inverse(m_world);
        m_inverseStale = false;
    }
    return m_worldInverse;
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    UpdateWorld();
    return m_worldRotation;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::SetPosition(const Vec3& position) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quat& rotation) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
    // As SetPosition then SetRotation, with the subtree marked once: physics writes every body's
    // pose back through here each step.
    DrawnPoses::NoteMove(*this);
    if (m_parent) {
        m_localPosition = m_parent->InverseTransformPoint(position);
        m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * rotation);
    } else {
        m_localPosition = position;
        m_localRotation = glm::normalize(rotation);
    }
    MarkDirty();
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this || (parent && parent->IsChildOf(*this))) return;
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = m_gameObject.activeInHierarchy();
    DrawnPoses::NoteReparent(*this);
    DetachFromParent();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        m_localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        m_localRotation =
            parent ? glm::normalize(glm::inverse(parent->rotation()) * worldRotation) : worldRotation;
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
        m_localScale = worldScale / parentScale;
    }
    MarkDirty();
    m_gameObject.OnHierarchyChanged(wasActive);
}

int Transform::siblingIndex() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace engine
