#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Ref.h"

namespace engine {

class DrawnPoses;
class GameObject;

// Placement of a game object: local position, rotation and scale under an optional parent.
// World values are derived and cached; every setter may be called at any time on the main thread.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_gameObject(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_gameObject; }
    const std::shared_ptr<LifeToken>& lifeToken() const;

    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return EulerFromQuat(m_localRotation); }
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalScale(const Vec3& scale);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    // A root's world pose is its local one; below a parent whose world scale is uniform the pose
    // composes as position, rotation and scale, and only other parents need the 4 x 4 matrix.
    Vec3 position() const { return m_parent ? World().position : m_localPosition; }
    Quat rotation() const { return m_parent ? World().rotation : m_localRotation; }
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
    // For the physics write-back, as SetPosition and SetPositionAndRotation for a body its step just
    // moved: not a change for physics to read back, and the drawn pose learns where the step ends.
    void SetSimulatedPosition(const Vec3& position);
    void SetSimulatedPose(const Vec3& position, const Quat& rotation);

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    Transform* parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return m_children.size(); }
    Transform* GetChild(size_t index) const { return m_children.at(index); }
    const std::vector<Transform*>& children() const { return m_children; }
    int siblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    // Moves on with every reparenting anywhere, so what was found by walking up from a transform
    // can be kept while it stays the same.
    static uint64_t hierarchyVersion();

    // True once this transform or an ancestor moved, or its object changed layer, since the last
    // ClearChanged (read by physics).
    bool hasChanged() const { return m_hasChanged; }
    void ClearChanged();

    // Asks the cache for the fields a physics step reads and writes, for walks over many bodies
    // that reach this transform a little later.
    void PrefetchStepFields() const {
        PrefetchBytes(this, static_cast<size_t>(reinterpret_cast<const char*>(&m_gameObject) -
                                                reinterpret_cast<const char*>(this)));
    }

private:
    friend class GameObject;
    friend class Scene;
    friend class DrawnPoses;
    void MarkDirty();
    void MarkBelow();                            // everything below dirty and changed
    void MarkChanged() { m_hasChanged = true; }  // its object's layer changed
    void PlaceInWorld(const Vec3& position, const Quat& rotation);
    void Simulated();
    bool MoveCleanWorldPose(const Vec3& position);
    void DetachFromParent();

    // What a physics step reads and writes of every body comes first, packed: the parent, the
    // flags, the drawn-pose slot and the poses.
    Transform* m_parent = nullptr;
    // The drawn-pose record of this transform while a physics step moved it (DrawnPoses).
    DrawnPoses* m_drawnPoses = nullptr;
    int32_t m_drawnSlot = -1;
    mutable bool m_dirty = true;
    mutable bool m_matrixStale = true;
    mutable bool m_inverseStale = true;
    bool m_hasChanged = true;
    // Set while everything below this transform is dirty and changed, so marking it again need not
    // walk the subtree: a physics step moves a body whose parts nobody reads in between.
    mutable bool m_subtreeMarked = false;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_localScale{1.0f};
    // The derived world pose; exact says the world matrix is T * R * S of these values.
    struct WorldPose {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        bool exact = true;
        bool translationOnly = true;  // no rotation, unit scale: a child's pose is an offset
    };
    mutable WorldPose m_worldPose;
    GameObject& m_gameObject;
    std::vector<Transform*> m_children;
    // The matrices last: a physics step reads and writes only the fields above, which then share
    // fewer cache lines.
    mutable Mat4 m_world{1.0f};
    mutable Mat4 m_worldInverse{1.0f};

    const WorldPose& World() const {
        if (m_dirty) UpdateWorld();
        return m_worldPose;
    }
    void UpdateWorld() const;
    void Cleaned() const;  // the world pose was just derived
    void UnmarkAncestors() const;
    bool TranslationOnly() const;  // of the local pose
};

}  // namespace engine
