#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"

namespace engine {

struct BodyRecord;
struct Part;

// The world's view of one registered collider. It outlives the registration until the next flush, so
// a collider may leave the world from any hook without touching Bullet.
struct ColliderEntry {
    Collider* collider = nullptr;    // null once the collider has left the world
    Transform* transform = nullptr;  // the collider's, kept to spare the lookups in every step
    uint32_t id = 0;
    size_t index = 0;  // in Impl::entries
    bool dirty = false;
    BodyRecord* record = nullptr;
    Part* part = nullptr;
    int childIndex = -1;
    btTransform localPose = btTransform::getIdentity();  // in its record's frame
    Vec3 scale{1.0f};
};

// One Bullet collision object and the colliders whose shapes it carries (child i of a compound is
// colliders[i]); all of them triggers or all solid.
struct Part {
    BodyRecord* record = nullptr;
    btCollisionObject* object = nullptr;          // the record's rigid body, or follower
    std::unique_ptr<btCollisionObject> follower;  // the triggers of a body that also has solids
    std::unique_ptr<btCollisionShape> shape;      // null: the shared empty shape
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<ColliderEntry*> colliders;
    uint32_t firstId = 0;  // colliders.front()'s id, read for every contact
    bool trigger = false;
    bool compound = false;

    ColliderEntry* EntryAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return colliders.front();
        return colliders[childIndex];
    }
};

// A Rigidbody with its colliders, or one static collider.
struct BodyRecord {
    Rigidbody* body = nullptr;       // null: static
    Transform* transform = nullptr;  // the body's, or the static collider's
    int serial = 0;
    size_t index = 0;  // in Impl::records
    bool dirty = false;
    bool dead = false;  // its body left the world; the record goes at the next flush
    bool inWorld = false;
    bool built = false;
    bool wasKinematic = false;
    std::unique_ptr<btRigidBody> rigid;
    Part primary;
    Part secondary;
    std::vector<ColliderEntry*> colliders;
    int layer = 0;
    int depth = 0;
    const Transform* parent = nullptr;
    Vec3 scale{1.0f};

    bool isStatic() const { return body == nullptr; }
    bool isKinematic() const { return body && body->isKinematic(); }
    bool isDynamic() const { return body && !body->isKinematic(); }
};

namespace {

// Bits of a collision object's user index, read by the broadphase filter and the contact scan.
// User index 2 is the record's serial, user index 3 the id of its part's first collider.
constexpr int kLayerBits = 0x1F;
constexpr int kStaticBit = 1 << 5;
constexpr int kEmptyBit = 1 << 6;
constexpr int kSeveralBit = 1 << 7;  // more than one collider: read each contact point's child

constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform Pose(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

bool SameScale(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) <= 1e-5f * std::max(1.0f, std::max({a.x, a.y, a.z}));
}

bool SamePose(const btTransform& a, const btTransform& b) {
    const bool sameOrigin = (a.getOrigin() - b.getOrigin()).length2() <= 1e-12f;
    return sameOrigin && std::abs(a.getRotation().dot(b.getRotation())) >= 1.0f - 1e-7f;
}

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
    return depth;
}

btVector3 AxisFactor(RigidbodyConstraints set, RigidbodyConstraints x, RigidbodyConstraints y,
                     RigidbodyConstraints z) {
    return {HasConstraint(set, x) ? 0.0f : 1.0f, HasConstraint(set, y) ? 0.0f : 1.0f,
            HasConstraint(set, z) ? 0.0f : 1.0f};
}

btVector3 LinearFactor(RigidbodyConstraints set) {
    using C = RigidbodyConstraints;
    return AxisFactor(set, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
}

btVector3 AngularFactor(RigidbodyConstraints set) {
    using C = RigidbodyConstraints;
    return AxisFactor(set, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
}

std::unique_ptr<btCollisionShape> MakeBox(const ColliderGeometry& geometry, const Vec3& scale) {
    const Vec3 half = glm::max(glm::abs(geometry.size) * scale * 0.5f, Vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box: it must stay below the smallest half extent.
    box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(const ColliderGeometry& geometry, const Vec3& scale) {
    const int axis = std::clamp(geometry.axis, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(std::abs(geometry.radius) * across, kMinExtent);
    const float length = std::max(std::abs(geometry.height) * scale[axis] - 2.0f * radius, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, length);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, length);
    return std::make_unique<btCapsuleShape>(radius, length);
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& geometry, const Vec3& lossyScale) {
    const Vec3 scale = glm::abs(lossyScale);
    switch (geometry.kind) {
        case ColliderGeometry::Kind::Box:
            return MakeBox(geometry, scale);
        case ColliderGeometry::Kind::Sphere: {
            const float largest = std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(std::abs(geometry.radius) * largest, kMinExtent));
        }
        case ColliderGeometry::Kind::Capsule:
            return MakeCapsule(geometry, scale);
    }
    return MakeBox(geometry, scale);
}

// Keeps pairs out of the broadphase: within one record, static with static, objects without
// colliders, and layers the matrix excludes. Replaces Bullet's group test, which would also drop
// kinematic–static pairs.
struct LayerFilter final : btOverlapFilterCallback {
    uint32_t matrix[PhysicsWorld::kLayerCount];

    LayerFilter() { std::fill(std::begin(matrix), std::end(matrix), PhysicsWorld::kAllLayers); }

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const int flagsA = a->getUserIndex();
        const int flagsB = b->getUserIndex();
        if (((flagsA | flagsB) & kEmptyBit) || (flagsA & flagsB & kStaticBit)) return false;
        if (a->getUserIndex2() == b->getUserIndex2()) return false;
        return (matrix[flagsA & kLayerBits] >> (flagsB & kLayerBits)) & 1u;
    }
};

// The nearest hit, with the compound child it struck, on the layers and kinds asked for.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    uint32_t layerMask;
    bool hitTriggers;
    int childIndex = -1;

    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int flags = object->getUserIndex();
        if (flags & kEmptyBit) return false;
        if (!hitTriggers && !object->hasContactResponse()) return false;
        return (layerMask >> (flags & kLayerBits)) & 1u;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& owner) : scene(owner) {
        world.setGravity(ToBt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Only moving objects refresh their bounds each step; static ones do when code moves them.
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl();

    Scene& scene;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;
    LayerFilter filter;
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<ColliderEntry>> entries;
    std::vector<std::unique_ptr<BodyRecord>> records;
    std::vector<BodyRecord*> order;  // parents before children, for the write-back
    bool orderDirty = false;
    bool boundsStale = false;
    std::unordered_map<const GameObject*, BodyRecord*> bodyByObject;
    std::vector<ColliderEntry*> dirtyEntries;
    std::vector<BodyRecord*> dirtyRecords;
    uint32_t nextColliderId = 1;
    int nextSerial = 1;
    ContactTracker tracker;

    bool pending() const { return !dirtyEntries.empty() || !dirtyRecords.empty(); }
    void MarkDirty(ColliderEntry& entry);
    void MarkDirty(BodyRecord& record);

    // Registration.
    ColliderEntry& NewEntry(Collider& collider);
    BodyRecord& NewRecord(Rigidbody* body);
    void DeleteEntry(ColliderEntry& entry);
    void DeleteRecord(BodyRecord& record);
    BodyRecord* FindOwner(const ColliderEntry& entry) const;
    void Attach(ColliderEntry& entry, BodyRecord& record);
    void Detach(ColliderEntry& entry);

    // Applying changes, outside any Bullet iteration.
    void Flush();
    void Resolve(ColliderEntry& entry);
    void Rebuild(BodyRecord& record);
    btTransform FramePose(const BodyRecord& record) const;
    void BuildPart(Part& part, std::vector<ColliderEntry*> colliders, bool trigger, const btTransform& frame);
    void ConfigureRigid(BodyRecord& record, const btTransform& frame);
    void ConfigureFollower(BodyRecord& record);
    void ApplySettings(BodyRecord& record);
    btVector3 Inertia(const BodyRecord& record, float mass) const;
    void AddToWorld(BodyRecord& record);
    void RemoveFromWorld(BodyRecord& record);
    void SortOrder();
    btRigidBody* Built(const Rigidbody& body);

    // One step.
    void SyncFromTransforms();
    void SyncBody(BodyRecord& record);
    void SyncChild(BodyRecord& record, ColliderEntry& entry);
    void SyncStatic(BodyRecord& record);
    void WriteBack();
    void CollectContacts();
    void ObserveManifold(const btPersistentManifold& manifold);
    void Observe(const Part& partA, const Part& partB, const btManifoldPoint& point);
    void AddBegun(const Part& partA, const Part& partB, const btManifoldPoint& point);
};

PhysicsWorld::Impl::~Impl() {
    for (auto& entry : entries) {
        if (entry->collider) {
            entry->collider->m_world = nullptr;
            entry->collider->m_entry = nullptr;
        }
    }
    for (auto& record : records) {
        if (record->body) {
            record->body->m_world = nullptr;
            record->body->m_record = nullptr;
        }
        RemoveFromWorld(*record);
    }
}

void PhysicsWorld::Impl::MarkDirty(ColliderEntry& entry) {
    if (entry.dirty) return;
    entry.dirty = true;
    dirtyEntries.push_back(&entry);
}

void PhysicsWorld::Impl::MarkDirty(BodyRecord& record) {
    if (record.dirty) return;
    record.dirty = true;
    dirtyRecords.push_back(&record);
}

ColliderEntry& PhysicsWorld::Impl::NewEntry(Collider& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->transform = &collider.transform();
    entry->id = nextColliderId++;
    entry->index = entries.size();
    entries.push_back(std::move(entry));
    return *entries.back();
}

BodyRecord& PhysicsWorld::Impl::NewRecord(Rigidbody* body) {
    auto record = std::make_unique<BodyRecord>();
    record->body = body;
    record->transform = body ? &body->transform() : nullptr;
    record->serial = nextSerial++;
    record->index = records.size();
    record->primary.record = record.get();
    record->secondary.record = record.get();
    records.push_back(std::move(record));
    orderDirty = true;
    return *records.back();
}

void PhysicsWorld::Impl::DeleteEntry(ColliderEntry& entry) {
    Detach(entry);
    const size_t index = entry.index;
    std::swap(entries[index], entries.back());
    entries[index]->index = index;
    entries.pop_back();
}

void PhysicsWorld::Impl::DeleteRecord(BodyRecord& record) {
    RemoveFromWorld(record);
    for (ColliderEntry* entry : record.colliders) {
        entry->record = nullptr;
        entry->part = nullptr;
    }
    const size_t index = record.index;
    std::swap(records[index], records.back());
    records[index]->index = index;
    records.pop_back();
    orderDirty = true;
}

BodyRecord* PhysicsWorld::Impl::FindOwner(const ColliderEntry& entry) const {
    for (const Transform* t = entry.transform; t; t = t->parent()) {
        auto found = bodyByObject.find(&t->gameObject());
        if (found != bodyByObject.end()) return found->second;
    }
    return nullptr;
}

void PhysicsWorld::Impl::Attach(ColliderEntry& entry, BodyRecord& record) {
    entry.record = &record;
    record.colliders.push_back(&entry);
    MarkDirty(record);
}

void PhysicsWorld::Impl::Detach(ColliderEntry& entry) {
    BodyRecord* record = entry.record;
    if (!record) return;
    auto& list = record->colliders;
    list.erase(std::remove(list.begin(), list.end(), &entry), list.end());
    entry.record = nullptr;
    entry.part = nullptr;
    MarkDirty(*record);
}

void PhysicsWorld::Impl::Flush() {
    while (pending()) {
        for (ColliderEntry* entry : std::exchange(dirtyEntries, {})) {
            entry->dirty = false;
            if (entry->collider) {
                Resolve(*entry);
            } else {
                DeleteEntry(*entry);
            }
        }
        for (BodyRecord* record : std::exchange(dirtyRecords, {})) {
            record->dirty = false;
            if (record->dead || (record->isStatic() && record->colliders.empty())) {
                DeleteRecord(*record);
            } else {
                Rebuild(*record);
            }
        }
    }
    if (orderDirty) SortOrder();
}

void PhysicsWorld::Impl::Resolve(ColliderEntry& entry) {
    BodyRecord* owner = FindOwner(entry);
    if (!owner) {
        // Static: it keeps its own record, or gets one.
        const bool ownStatic = entry.record && entry.record->isStatic() && !entry.record->dead;
        owner = ownStatic ? entry.record : &NewRecord(nullptr);
    }
    if (owner != entry.record) {
        Detach(entry);
        Attach(entry, *owner);
    }
    MarkDirty(*owner);
}

btTransform PhysicsWorld::Impl::FramePose(const BodyRecord& record) const {
    const Transform& t = *record.transform;
    if (record.body) return Pose(t.position(), t.rotation());
    // A static collider's frame sits at its centre, so its shape needs no offset.
    return Pose(t.TransformPoint(record.colliders.front()->collider->center()), t.rotation());
}

void PhysicsWorld::Impl::BuildPart(Part& part, std::vector<ColliderEntry*> colliders, bool trigger,
                                   const btTransform& frame) {
    part.shape.reset();
    part.childShapes.clear();
    part.colliders = std::move(colliders);
    part.trigger = trigger;
    part.compound = false;
    part.firstId = part.colliders.empty() ? 0 : part.colliders.front()->id;
    const btTransform toFrame = frame.inverse();
    for (size_t i = 0; i < part.colliders.size(); ++i) {
        ColliderEntry& entry = *part.colliders[i];
        const Collider& collider = *entry.collider;
        const Transform& t = *entry.transform;
        entry.part = &part;
        entry.childIndex = static_cast<int>(i);
        entry.scale = t.lossyScale();
        entry.localPose = toFrame * Pose(t.TransformPoint(collider.center()), t.rotation());
        part.childShapes.push_back(MakeShape(collider.geometry(), entry.scale));
    }
    if (part.colliders.size() == 1 && SamePose(part.colliders[0]->localPose, btTransform::getIdentity())) {
        part.shape = std::move(part.childShapes.front());
        part.childShapes.clear();
        return;
    }
    if (part.colliders.empty()) return;
    auto compound = std::make_unique<btCompoundShape>(part.childShapes.size() > 8,
                                                      static_cast<int>(part.childShapes.size()));
    for (size_t i = 0; i < part.childShapes.size(); ++i) {
        compound->addChildShape(part.colliders[i]->localPose, part.childShapes[i].get());
    }
    part.shape = std::move(compound);
    part.compound = true;
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& record) {
    RemoveFromWorld(record);
    if (record.isStatic()) record.transform = record.colliders.front()->transform;
    const Transform& frameTransform = *record.transform;
    record.layer = frameTransform.gameObject().layer() & kLayerBits;
    record.parent = frameTransform.parent();
    const int depth = Depth(frameTransform);
    if (depth != record.depth) orderDirty = true;
    record.depth = depth;
    record.scale = frameTransform.lossyScale();

    std::vector<ColliderEntry*> solids;
    std::vector<ColliderEntry*> triggers;
    for (ColliderEntry* entry : record.colliders) {
        (entry->collider->isTrigger() ? triggers : solids).push_back(entry);
    }
    const btTransform frame = FramePose(record);
    const bool triggersOnly = solids.empty();
    BuildPart(record.secondary, triggersOnly ? std::vector<ColliderEntry*>{} : std::move(triggers), true,
              frame);
    BuildPart(record.primary, triggersOnly ? std::move(triggers) : std::move(solids), triggersOnly, frame);
    ConfigureRigid(record, frame);
    ConfigureFollower(record);
    AddToWorld(record);
}

void PhysicsWorld::Impl::ConfigureRigid(BodyRecord& record, const btTransform& frame) {
    btCollisionShape* shape = record.primary.shape ? record.primary.shape.get() : &emptyShape;
    if (!record.rigid) {
        record.rigid = std::make_unique<btRigidBody>(0.0f, nullptr, shape);
    }
    btRigidBody& rigid = *record.rigid;
    rigid.setCollisionShape(shape);
    record.primary.object = &rigid;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (record.primary.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (record.isStatic()) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        rigid.setCollisionFlags(flags);
        rigid.setWorldTransform(frame);
        rigid.setInterpolationWorldTransform(frame);
        record.built = true;
        return;
    }
    if (record.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    ApplySettings(record);
    if (record.isKinematic() || !record.built) {
        // No jump in the derived velocity of a kinematic body that was just (re)built.
        rigid.setWorldTransform(frame);
        rigid.setInterpolationWorldTransform(frame);
    } else {
        rigid.setCenterOfMassTransform(frame);
    }
    if (!record.built) {
        rigid.setLinearVelocity(ToBt(record.body->m_velocity));
        rigid.setAngularVelocity(ToBt(record.body->m_angularVelocity));
    }
    if (record.wasKinematic && record.isDynamic()) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
    record.wasKinematic = record.isKinematic();
    rigid.forceActivationState(DISABLE_DEACTIVATION);
    record.built = true;
}

btVector3 PhysicsWorld::Impl::Inertia(const BodyRecord& record, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (record.primary.shape) record.primary.shape->calculateLocalInertia(mass, inertia);
    const bool usable = std::isfinite(inertia.x()) && std::isfinite(inertia.y()) &&
                        std::isfinite(inertia.z()) && inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0;
    // A body without solid shape turns like a ball of radius 0.5.
    return usable ? inertia : btVector3(0.1f, 0.1f, 0.1f) * mass;
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& record) {
    btRigidBody& rigid = *record.rigid;
    const RigidbodyDesc& desc = record.body->m_desc;
    if (record.isKinematic()) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps marks a massless body static; it is kinematic.
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        rigid.setMassProps(desc.mass, Inertia(record, desc.mass));
    }
    rigid.updateInertiaTensor();
    rigid.setDamping(desc.drag, desc.angularDrag);
    rigid.setLinearFactor(LinearFactor(desc.constraints));
    rigid.setAngularFactor(AngularFactor(desc.constraints));
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(desc.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::ConfigureFollower(BodyRecord& record) {
    Part& part = record.secondary;
    if (part.colliders.empty()) {
        part.follower.reset();
        part.object = nullptr;
        return;
    }
    if (!part.follower) part.follower = std::make_unique<btCollisionObject>();
    btCollisionObject& follower = *part.follower;
    follower.setCollisionShape(part.shape.get());
    follower.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    follower.forceActivationState(DISABLE_DEACTIVATION);
    follower.setWorldTransform(record.rigid->getWorldTransform());
    follower.setInterpolationWorldTransform(record.rigid->getWorldTransform());
    part.object = &follower;
}

namespace {
void Tag(btCollisionObject& object, const Part& part, int flags, int serial) {
    if (part.colliders.empty()) flags |= kEmptyBit;
    if (part.colliders.size() > 1) flags |= kSeveralBit;
    object.setUserPointer(const_cast<Part*>(&part));
    object.setUserIndex(flags);
    object.setUserIndex2(serial);
    object.setUserIndex3(static_cast<int>(part.firstId));
}
}  // namespace

void PhysicsWorld::Impl::AddToWorld(BodyRecord& record) {
    if (record.inWorld) return;
    const int flags = record.layer | (record.isStatic() ? kStaticBit : 0);
    btRigidBody& rigid = *record.rigid;
    Tag(rigid, record.primary, flags, record.serial);
    // The broadphase filter decides every pair; Bullet's own groups would drop kinematic-static ones.
    world.addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (btCollisionObject* follower = record.secondary.object) {
        Tag(*follower, record.secondary, flags, record.serial);
        world.addCollisionObject(follower, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    record.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& record) {
    if (!record.inWorld) return;
    world.removeRigidBody(record.rigid.get());
    if (record.secondary.object) world.removeCollisionObject(record.secondary.object);
    record.inWorld = false;
}

void PhysicsWorld::Impl::SortOrder() {
    order.clear();
    order.reserve(records.size());
    for (auto& record : records) order.push_back(record.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
    orderDirty = false;
}

btRigidBody* PhysicsWorld::Impl::Built(const Rigidbody& body) {
    if (!body.m_record) return nullptr;
    if (pending()) Flush();
    return body.m_record && body.m_record->built ? body.m_record->rigid.get() : nullptr;
}

// ---- One step ----

void PhysicsWorld::Impl::SyncFromTransforms() {
    for (BodyRecord* record : order) {
        if (record->isStatic()) {
            SyncStatic(*record);
        } else {
            SyncBody(*record);
        }
    }
    // Colliders that moved to another body, or bodies rebuilt for a new scale.
    Flush();
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& record) {
    Transform& t = *record.transform;
    btRigidBody& rigid = *record.rigid;
    if (record.layer != (t.gameObject().layer() & kLayerBits)) {
        MarkDirty(record);
    } else if (t.hasChanged()) {
        if (t.parent() != record.parent || !SameScale(t.lossyScale(), record.scale)) {
            MarkDirty(record);
        } else if (record.isKinematic()) {
            rigid.setWorldTransform(Pose(t.position(), t.rotation()));  // Bullet derives its velocity
        } else {
            rigid.setCenterOfMassTransform(Pose(t.position(), t.rotation()));  // teleport, velocity kept
        }
    }
    t.ClearChanged();
    for (ColliderEntry* entry : record.colliders) {
        if (entry->transform != &t && entry->transform->hasChanged()) SyncChild(record, *entry);
    }
    if (btCollisionObject* follower = record.secondary.object)
        follower->setWorldTransform(rigid.getWorldTransform());
}

void PhysicsWorld::Impl::SyncChild(BodyRecord& record, ColliderEntry& entry) {
    Transform& t = *entry.transform;
    t.ClearChanged();
    if (FindOwner(entry) != &record || !SameScale(t.lossyScale(), entry.scale)) {
        MarkDirty(entry);
        return;
    }
    const btTransform local = record.rigid->getWorldTransform().inverse() *
                              Pose(t.TransformPoint(entry.collider->center()), t.rotation());
    if (SamePose(local, entry.localPose)) return;
    if (!entry.part || !entry.part->compound) {
        MarkDirty(record);
        return;
    }
    entry.localPose = local;
    static_cast<btCompoundShape*>(entry.part->shape.get())
        ->updateChildTransform(entry.childIndex, local, true);
}

void PhysicsWorld::Impl::SyncStatic(BodyRecord& record) {
    ColliderEntry& entry = *record.colliders.front();
    Transform& t = *entry.transform;
    if (record.layer != (t.gameObject().layer() & kLayerBits)) {
        MarkDirty(record);
        return;
    }
    if (!t.hasChanged()) return;
    t.ClearChanged();
    if (FindOwner(entry)) {
        MarkDirty(entry);  // it now has a body above it
        return;
    }
    if (!SameScale(t.lossyScale(), entry.scale)) {
        MarkDirty(record);
        return;
    }
    const btTransform pose = FramePose(record);
    record.rigid->setWorldTransform(pose);
    record.rigid->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(record.rigid.get());
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyRecord* record : order) {
        if (!record->isDynamic()) continue;
        const btTransform& pose = record->rigid->getWorldTransform();
        Transform& t = *record->transform;
        t.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        t.ClearChanged();
        for (ColliderEntry* entry : record->colliders) entry->transform->ClearChanged();
        if (btCollisionObject* follower = record->secondary.object) follower->setWorldTransform(pose);
    }
    boundsStale = true;
}

void PhysicsWorld::Impl::CollectContacts() {
    tracker.BeginStep();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        ObserveManifold(*dispatcher.getManifoldByIndexInternal(i));
    }
    tracker.EndStep();
}

void PhysicsWorld::Impl::ObserveManifold(const btPersistentManifold& manifold) {
    const int points = manifold.getNumContacts();
    if (points == 0) return;
    const btCollisionObject& a = *manifold.getBody0();
    const btCollisionObject& b = *manifold.getBody1();
    const auto* partA = static_cast<const Part*>(a.getUserPointer());
    const auto* partB = static_cast<const Part*>(b.getUserPointer());
    if (!partA || !partB) return;
    if (((a.getUserIndex() | b.getUserIndex()) & kSeveralBit) == 0) {
        // One collider each side: the deepest point speaks for the pair, and the objects themselves
        // tell everything but the rare report.
        int deepest = 0;
        for (int j = 1; j < points; ++j) {
            if (manifold.getContactPoint(j).getDistance() < manifold.getContactPoint(deepest).getDistance())
                deepest = j;
        }
        const btManifoldPoint& point = manifold.getContactPoint(deepest);
        const bool trigger = !a.hasContactResponse() || !b.hasContactResponse();
        const auto idA = static_cast<uint32_t>(a.getUserIndex3());
        const auto idB = static_cast<uint32_t>(b.getUserIndex3());
        if (idA && idB && tracker.Observe(idA, idB, trigger, point.getDistance()))
            AddBegun(*partA, *partB, point);
        return;
    }
    for (int j = 0; j < points; ++j) Observe(*partA, *partB, manifold.getContactPoint(j));
}

void PhysicsWorld::Impl::Observe(const Part& partA, const Part& partB, const btManifoldPoint& point) {
    ColliderEntry* a = partA.EntryAt(point.m_index0);
    ColliderEntry* b = partB.EntryAt(point.m_index1);
    if (!a || !b || !a->collider || !b->collider) return;
    const bool trigger = partA.trigger || partB.trigger;
    if (tracker.Observe(a->id, b->id, trigger, point.getDistance())) AddBegun(partA, partB, point);
}

void PhysicsWorld::Impl::AddBegun(const Part& partA, const Part& partB, const btManifoldPoint& point) {
    ColliderEntry* a = partA.EntryAt(point.m_index0);
    ColliderEntry* b = partB.EntryAt(point.m_index1);
    if (!a || !b || !a->collider || !b->collider) return;
    auto bodyObject = [](const Part& part, const Collider& collider) -> GameObject* {
        Rigidbody* body = part.record->body;
        return body && &body->gameObject() != &collider.gameObject() ? &body->gameObject() : nullptr;
    };
    ContactTracker::Began began;
    began.a = a->collider;
    began.b = b->collider;
    began.bodyObjectA = bodyObject(partA, *a->collider);
    began.bodyObjectB = bodyObject(partB, *b->collider);
    began.point = ToVec((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    began.normalOnB = ToVec(point.m_normalWorldOnB);
    began.trigger = partA.trigger || partB.trigger;
    tracker.AddBegun(std::move(began));
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene) : m_impl(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Warn("PhysicsWorld: ignored a non-finite gravity");
        return;
    }
    m_impl->gravity = gravity;
    m_impl->world.setGravity(ToBt(gravity));
    for (auto& record : m_impl->records) {
        if (record->built && record->body && record->body->useGravity())
            record->rigid->setGravity(ToBt(gravity));
    }
}

namespace {
bool ValidLayer(int layer) {
    if (layer >= 0 && layer < PhysicsWorld::kLayerCount) return true;
    Log::Warn("PhysicsWorld: layer {} is outside 0..{}", layer, PhysicsWorld::kLayerCount - 1);
    return false;
}
}  // namespace

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b) || GetLayerCollision(a, b) == collide) return;
    uint32_t* matrix = m_impl->filter.matrix;
    if (collide) {
        matrix[a] |= 1u << b;
        matrix[b] |= 1u << a;
    } else {
        matrix[a] &= ~(1u << b);
        matrix[b] &= ~(1u << a);
    }
    // Pairs already in the broadphase are found again under the new matrix.
    m_impl->Flush();
    for (auto& record : m_impl->records) {
        if (record->layer == a || record->layer == b) {
            m_impl->RemoveFromWorld(*record);
            m_impl->AddToWorld(*record);
        }
    }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (m_impl->filter.matrix[a] >> b) & 1u;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length) || !std::isfinite(maxDistance))
        return std::nullopt;
    Impl& impl = *m_impl;
    impl.Flush();
    impl.SyncFromTransforms();  // code may have moved colliders since the last step
    if (impl.boundsStale) {
        impl.world.updateAabbs();
        impl.boundsStale = false;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * maxDistance);
    RayCallback callback(from, to, layerMask, hitTriggers);
    impl.world.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    const auto* part = static_cast<const Part*>(callback.m_collisionObject->getUserPointer());
    ColliderEntry* entry = part ? part->EntryAt(callback.childIndex) : nullptr;
    if (!entry || !entry->collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = entry->collider;
    hit.gameObject = &entry->collider->gameObject();
    hit.rigidbody = part->record->body;
    hit.point = ToVec(callback.m_hitPointWorld);
    hit.normal = ToVec(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

int PhysicsWorld::objectCount() {
    m_impl->Flush();
    m_impl->SyncFromTransforms();
    return m_impl->world.getNumCollisionObjects();
}

void PhysicsWorld::OnFixedStep(float h) {
    if (!(h > 0.0f)) return;
    Impl& impl = *m_impl;
    impl.Flush();
    impl.SyncFromTransforms();
    impl.world.stepSimulation(h, 0, h);
    impl.WriteBack();
    impl.CollectContacts();
    // Reports leave the world before any handler runs, so handlers may change it freely.
    ContactTracker::Deliver(impl.tracker.TakeBegun());
}

// ---- Registration, called by the components ----

void PhysicsWorld::AddCollider(Collider& collider) {
    ColliderEntry& entry = m_impl->NewEntry(collider);
    collider.m_world = this;
    collider.m_entry = &entry;
    m_impl->MarkDirty(entry);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (ColliderEntry* entry = collider.m_entry) {
        entry->collider = nullptr;
        m_impl->MarkDirty(*entry);
    }
    collider.m_world = nullptr;
    collider.m_entry = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.m_entry) m_impl->MarkDirty(*collider.m_entry);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    if (!collider.m_entry) return nullptr;
    m_impl->Flush();
    ColliderEntry* entry = collider.m_entry;
    return entry && entry->record ? entry->record->body : nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    Impl& impl = *m_impl;
    BodyRecord& record = impl.NewRecord(&body);
    body.m_world = this;
    body.m_record = &record;
    if (!impl.bodyByObject.emplace(&body.gameObject(), &record).second) {
        Log::Warn("PhysicsWorld: '{}' has a second Rigidbody; only the first moves its colliders",
                  body.gameObject().name());
    }
    impl.MarkDirty(record);
    for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (collider->m_entry) impl.MarkDirty(*collider->m_entry);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Impl& impl = *m_impl;
    BodyRecord* record = body.m_record;
    body.m_world = nullptr;
    body.m_record = nullptr;
    if (!record) return;
    if (record->built) {
        body.m_velocity = ToVec(record->rigid->getLinearVelocity());
        body.m_angularVelocity = ToVec(record->rigid->getAngularVelocity());
    }
    auto found = impl.bodyByObject.find(&body.gameObject());
    if (found != impl.bodyByObject.end() && found->second == record) impl.bodyByObject.erase(found);
    record->body = nullptr;
    record->dead = true;
    impl.MarkDirty(*record);
    for (ColliderEntry* entry : record->colliders) impl.MarkDirty(*entry);
}

void PhysicsWorld::BodyStructureChanged(Rigidbody& body) {
    if (body.m_record) m_impl->MarkDirty(*body.m_record);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& body) {
    BodyRecord* record = body.m_record;
    if (record && record->built && !record->dirty) m_impl->ApplySettings(*record);
}

Vec3 PhysicsWorld::BodyVelocity(Rigidbody& body, bool angular) {
    btRigidBody* rigid = m_impl->Built(body);
    if (!rigid) return angular ? body.m_angularVelocity : body.m_velocity;
    return ToVec(angular ? rigid->getAngularVelocity() : rigid->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, const Vec3& value, bool angular) {
    btRigidBody* rigid = m_impl->Built(body);
    if (!rigid) {
        (angular ? body.m_angularVelocity : body.m_velocity) = value;
        return;
    }
    if (angular) {
        rigid->setAngularVelocity(ToBt(value) * rigid->getAngularFactor());
    } else {
        rigid->setLinearVelocity(ToBt(value) * rigid->getLinearFactor());
    }
}

Vec3 PhysicsWorld::BodyPosition(Rigidbody& body) {
    btRigidBody* rigid = m_impl->Built(body);
    return rigid ? ToVec(rigid->getWorldTransform().getOrigin()) : body.transform().position();
}

Quat PhysicsWorld::BodyRotation(Rigidbody& body) {
    btRigidBody* rigid = m_impl->Built(body);
    return rigid ? ToQuat(rigid->getWorldTransform().getRotation()) : body.transform().rotation();
}

namespace {

// Torque that gives the body the angular acceleration, through its inertia in world axes.
btVector3 TorqueForAcceleration(const btRigidBody& rigid, const btVector3& acceleration) {
    const btVector3 inverse = rigid.getInvInertiaDiagLocal();
    const btVector3 inertia(inverse.x() > 0 ? 1 / inverse.x() : 0, inverse.y() > 0 ? 1 / inverse.y() : 0,
                            inverse.z() > 0 ? 1 / inverse.z() : 0);
    const btMatrix3x3& basis = rigid.getWorldTransform().getBasis();
    return basis * (inertia * (basis.transpose() * acceleration));
}

void Push(btRigidBody& rigid, const btVector3& value, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(value);
            break;
        case ForceMode::Acceleration:
            rigid.applyCentralForce(value / rigid.getInvMass());
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(value);
            break;
        case ForceMode::VelocityChange:
            rigid.setLinearVelocity(rigid.getLinearVelocity() + value * rigid.getLinearFactor());
            break;
    }
}

void Turn(btRigidBody& rigid, const btVector3& value, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            rigid.applyTorque(value);
            break;
        case ForceMode::Acceleration:
            rigid.applyTorque(TorqueForAcceleration(rigid, value));
            break;
        case ForceMode::Impulse:
            rigid.applyTorqueImpulse(value);
            break;
        case ForceMode::VelocityChange:
            rigid.setAngularVelocity(rigid.getAngularVelocity() + value * rigid.getAngularFactor());
            break;
    }
}

}  // namespace

void PhysicsWorld::PushBody(Rigidbody& body, const Vec3& value, ForceMode mode, bool torque) {
    btRigidBody* rigid = m_impl->Built(body);
    if (!rigid || body.isKinematic()) return;
    if (torque) {
        Turn(*rigid, ToBt(value), mode);
    } else {
        Push(*rigid, ToBt(value), mode);
    }
}

}  // namespace engine
