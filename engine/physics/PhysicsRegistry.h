#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
struct BodyRecord;
struct BulletBody;  // a record's Bullet objects, known only to PhysicsWorld.cpp

struct BulletBodyDeleter {
    void operator()(BulletBody* bullet) const;
};

// The world's view of one registered collider. It outlives the registration until the next flush, so
// a collider may leave the world from any hook without touching Bullet.
struct ColliderEntry {
    Collider* collider = nullptr;    // null once it has left the world
    Transform* transform = nullptr;  // the collider's, kept to spare lookups in every step
    uint32_t id = 0;                 // new at every registration
    size_t index = 0;                // in PhysicsRegistry::entries()
    bool dirty = false;
    BodyRecord* record = nullptr;
    int part = -1;             // which of its record's Bullet objects carries it
    int childIndex = -1;       // its child in that object's compound shape
    Vec3 localPosition{0.0f};  // its shape's pose in its record's frame
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};  // the transform's scale its shape was built with
    // The body found above it, while neither the hierarchy nor the set of bodies changed since.
    BodyRecord* owner = nullptr;
    uint64_t ownerHierarchy = ~uint64_t{0};
    uint64_t ownerBodies = ~uint64_t{0};
};

// A Rigidbody with the colliders that move with it, or one static collider.
struct BodyRecord {
    Rigidbody* body = nullptr;       // null: a static collider's record
    Transform* transform = nullptr;  // the body's, or the static collider's
    int serial = 0;
    size_t index = 0;      // in PhysicsRegistry::records()
    size_t stepIndex = 0;  // in the world's list of what each step walks, while that is current
    bool dirty = false;
    bool dead = false;  // its body left the world; the record goes at the next flush
    std::vector<ColliderEntry*> colliders;
    int layer = 0;
    int depth = 0;
    const Transform* parent = nullptr;
    Vec3 scale{1.0f};
    std::unique_ptr<BulletBody, BulletBodyDeleter> bullet;  // null until first built

    bool isStatic() const { return body == nullptr; }
    bool isKinematic() const { return body && body->isKinematic(); }
    bool isDynamic() const { return body && !body->isKinematic(); }
};

// Which collider belongs to which body, kept from registrations and hierarchy changes. Changes are
// only marked when they happen; Flush applies them and has the backend rebuild or discard the Bullet
// objects of each record it touched. Used by PhysicsWorld only, never while Bullet iterates.
class PhysicsRegistry {
public:
    class Backend {
    public:
        // (Re)builds the record's Bullet objects from its colliders; they are in the world once the
        // flush has settled.
        virtual void Rebuild(BodyRecord& record) = 0;
        // Takes the record's Bullet objects out of the world; the record goes right after.
        virtual void Discard(BodyRecord& record) = 0;
        // At the end of a flush, once every record of it is built.
        virtual void Settled() = 0;

    protected:
        ~Backend() = default;
    };

    static constexpr int kLayerBits = 0x1F;

    explicit PhysicsRegistry(Backend& backend) : m_backend(backend) {}

    ColliderEntry& AddCollider(Collider& collider);
    void RemoveCollider(ColliderEntry& entry);
    BodyRecord& AddBody(Rigidbody& body);
    void RemoveBody(BodyRecord& record);

    void MarkDirty(ColliderEntry& entry);
    void MarkDirty(BodyRecord& record);
    bool pending() const { return !m_dirtyEntries.empty() || !m_dirtyRecords.empty(); }
    void Flush();

    // The nearest body in the world at or above the collider's object, or null.
    BodyRecord* FindOwner(const ColliderEntry& entry) const;
    // As FindOwner, kept in the entry while no transform was reparented and no body came or went.
    BodyRecord* CurrentOwner(ColliderEntry& entry) const;

    // Every record, parents before children (valid after Flush).
    const std::vector<BodyRecord*>& order() const { return m_order; }
    // Counts the changes of order(): records added, dropped or moved to another depth.
    uint64_t orderVersion() const { return m_orderVersion; }
    const std::vector<std::unique_ptr<BodyRecord>>& records() const { return m_records; }
    const std::vector<std::unique_ptr<ColliderEntry>>& entries() const { return m_entries; }

private:
    BodyRecord& NewRecord(Rigidbody* body);
    void DeleteEntry(ColliderEntry& entry);
    void DeleteRecord(BodyRecord& record);
    void Attach(ColliderEntry& entry, BodyRecord& record);
    void Detach(ColliderEntry& entry);
    void Resolve(ColliderEntry& entry);
    void Refresh(BodyRecord& record);
    void SortOrder();

    Backend& m_backend;
    std::vector<std::unique_ptr<ColliderEntry>> m_entries;
    std::vector<std::unique_ptr<BodyRecord>> m_records;
    std::vector<BodyRecord*> m_order;
    bool m_orderDirty = false;
    uint64_t m_orderVersion = 0;
    std::unordered_map<const GameObject*, BodyRecord*> m_bodyByObject;
    uint64_t m_bodiesVersion = 0;  // moves on with every change of m_bodyByObject
    std::vector<ColliderEntry*> m_dirtyEntries;
    std::vector<BodyRecord*> m_dirtyRecords;
    uint32_t m_nextColliderId = 1;
    int m_nextSerial = 1;
};

}  // namespace engine
