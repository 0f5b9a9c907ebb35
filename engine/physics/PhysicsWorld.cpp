#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/ShapeCache.h"

namespace engine {

// One Bullet collision object and the colliders whose shapes it carries (child i of a compound is
// colliders[i]); all of them triggers or all solid.
struct Part {
    BodyRecord* record = nullptr;
    btCollisionObject* object = nullptr;          // the record's rigid body, or follower
    std::unique_ptr<btCollisionObject> follower;  // the triggers of a body that also has solids
    std::shared_ptr<btCollisionShape> shape;      // null: the shared empty shape
    std::vector<std::shared_ptr<btCollisionShape>> childShapes;
    std::vector<ColliderEntry*> colliders;
    uint32_t firstId = 0;  // colliders.front()'s id
    bool trigger = false;
    bool compound = false;

    ColliderEntry* EntryAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return colliders.front();
        return colliders[childIndex];
    }
};

// Bullet bodies live in the object pool, so the step's walks over them stay on few pages.
struct PooledRigidDelete {
    void operator()(btRigidBody* rigid) const {
        rigid->~btRigidBody();
        ObjectPool::Release(rigid, sizeof(btRigidBody), alignof(btRigidBody));
    }
};
using PooledRigid = std::unique_ptr<btRigidBody, PooledRigidDelete>;

PooledRigid MakeRigid(btCollisionShape* shape) {
    void* memory = ObjectPool::Allocate(sizeof(btRigidBody), alignof(btRigidBody));
    return PooledRigid(new (memory) btRigidBody(0.0f, nullptr, shape));
}

// The Bullet side of a record: its rigid body (static, kinematic or dynamic) carrying its solid
// colliders, or its triggers when it has no solid one, and a follower carrying the triggers of a body
// that has both, since Bullet decides contact response per object.
struct BulletBody {
    static void* operator new(size_t bytes, std::align_val_t alignment) {
        return ObjectPool::Allocate(bytes, static_cast<size_t>(alignment));
    }
    static void operator delete(void* memory, size_t bytes, std::align_val_t alignment) noexcept {
        ObjectPool::Release(memory, bytes, static_cast<size_t>(alignment));
    }

    PooledRigid rigid;
    Part parts[2];
    bool inWorld = false;
    bool entering = false;  // built in this flush, enters the world when it settles
    bool wasKinematic = false;
    // A lone offset collider on a body that never turns rides on the body itself rather than in a
    // one-child compound: the Bullet body then sits at the record's frame times this offset.
    bool offset = false;
    btTransform toShape = btTransform::getIdentity();
    btTransform toFrame = btTransform::getIdentity();
    // The frame last given or read back, on a cache line of its own: the write-back reads and
    // writes it for every body in every step.
    alignas(64) btTransform placed = btTransform::getIdentity();

    Part& primary() { return parts[0]; }
    Part& secondary() { return parts[1]; }

    // The Bullet body's pose for a frame pose of the record.
    btTransform Place(const btTransform& frame) {
        placed = frame;
        return offset ? frame * toShape : frame;
    }
    // The record's frame from the Bullet body's pose. Such a body never turns and never moves along
    // a frozen axis, so those parts of the frame are kept exactly rather than rounded through the
    // offset.
    btTransform Frame() const {
        if (!offset) return rigid->getWorldTransform();
        return OffsetFrame(rigid->getWorldTransform(), toFrame.getOrigin(), FreeAxes(*rigid), placed);
    }

    // The axes a body may move along, as bits 0..2.
    static uint8_t FreeAxes(const btRigidBody& rigid) {
        const btVector3& free = rigid.getLinearFactor();
        uint8_t axes = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (free[axis] != 0.0f) axes |= static_cast<uint8_t>(1u << axis);
        }
        return axes;
    }
    // The frame of a body carrying an offset: the last placed frame, moved along its free axes to
    // where the Bullet body's world pose puts the offset.
    static btTransform OffsetFrame(const btTransform& world, const btVector3& toFrameOrigin, uint8_t freeAxes,
                                   const btTransform& placed) {
        const btVector3 moved = world(toFrameOrigin);
        btTransform frame = placed;
        for (int axis = 0; axis < 3; ++axis) {
            if (freeAxes & (1u << axis)) frame.getOrigin()[axis] = moved[axis];
        }
        return frame;
    }
};

void BulletBodyDeleter::operator()(BulletBody* bullet) const {
    delete bullet;
}

namespace {

// Bits of a collision object's user index, read by the broadphase filter and the contact scan.
// User index 2 is the record's serial, user index 3 the id of its part's first collider.
constexpr int kLayerBits = PhysicsRegistry::kLayerBits;
constexpr int kStaticBit = 1 << 5;
constexpr int kEmptyBit = 1 << 6;
constexpr int kSeveralBit = 1 << 7;  // more than one collider: read each contact point's child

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

btTransform LocalPose(const ColliderEntry& entry) {
    return Pose(entry.localPosition, entry.localRotation);
}

bool SamePose(const btTransform& a, const btTransform& b) {
    const bool sameOrigin = (a.getOrigin() - b.getOrigin()).length2() <= 1e-12f;
    return sameOrigin && std::abs(a.getRotation().dot(b.getRotation())) >= 1.0f - 1e-7f;
}

// A dynamic body whose rotation is frozen turns about no point, so moving its centre of mass onto
// its one collider's centre changes nothing in how it moves.
bool MayCarryOffset(const BodyRecord& record) {
    if (!record.isDynamic()) return false;
    const RigidbodyConstraints set = record.body->constraints();
    using C = RigidbodyConstraints;
    return HasConstraint(set, C::FreezeRotationX) && HasConstraint(set, C::FreezeRotationY) &&
           HasConstraint(set, C::FreezeRotationZ);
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

// How far ahead of the entry at hand the step's walks prefetch.
constexpr size_t kLookAhead = 8;

// One record as every step's sync and write-back read it, in a list kept in the registry's order
// (parents before children): what they need of the record, its body and its Bullet objects in one
// place, so the walk over thousands of bodies does not go through each record's own allocations.
struct StepEntry {
    enum class Kind : uint8_t { Static, Kinematic, Dynamic };

    BodyRecord* record = nullptr;
    Transform* transform = nullptr;  // the record's
    BulletBody* bullet = nullptr;
    btRigidBody* rigid = nullptr;
    btCollisionObject* follower = nullptr;  // the triggers of a body that also has solids
    Kind kind = Kind::Static;
    bool childColliders = false;  // a collider on another transform than the record's
    // A body carrying an offset (BulletBody::offset): its axes free to move, as bits 0..2, and where
    // its frame sits from the Bullet body.
    bool offset = false;
    uint8_t freeAxes = 0;
    btVector3 toFrameOrigin{0.0f, 0.0f, 0.0f};

    // The walks over thousands of entries ask for each one's scattered memory this many entries
    // ahead, so its cache misses overlap those of the entries in between.
    void PrefetchForSync() const {
        if (kind != Kind::Static) transform->PrefetchStepFields();
    }
    void PrefetchForWriteBack() const {
        if (kind != Kind::Dynamic) return;
        transform->PrefetchStepFields();
        PrefetchBytes(&rigid->getWorldTransform(), sizeof(btTransform));
        if (offset) PrefetchBytes(&bullet->placed, sizeof(btTransform));
    }

    // As BulletBody::Frame, from what the entry holds.
    btTransform Frame() const {
        const btTransform& world = rigid->getWorldTransform();
        if (!offset) return world;
        return BulletBody::OffsetFrame(world, toFrameOrigin, freeAxes, bullet->placed);
    }
};

struct PhysicsWorld::Impl final : PhysicsRegistry::Backend {
    explicit Impl(Scene& owner) : scene(owner) {
        world.setGravity(ToBt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl();

    Scene& scene;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> ownedWorld =
        MakeBulletWorld(dispatcher, broadphase, solver, configuration);
    btDiscreteDynamicsWorld& world = *ownedWorld;
    btEmptyShape emptyShape;
    ShapeCache shapes;
    LayerFilter filter;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool boundsStale = false;
    PhysicsRegistry registry{*this};
    ContactTracker tracker;
    std::vector<StepEntry> steps;
    // Records built in the current flush, in the order built. They enter the world together, so
    // Bullet's own per-body memory (broadphase proxies and tree leaves) is made in one run and sits
    // together, as the step walks it.
    std::vector<BodyRecord*> entering;
    bool stepsStale = true;
    uint64_t stepsOrderVersion = 0;

    // Building, called by the registry's flush, outside any Bullet iteration.
    void Rebuild(BodyRecord& record) override;
    void Discard(BodyRecord& record) override {
        RemoveFromWorld(record);
        Unqueue(record);
        stepsStale = true;
    }
    void Settled() override;
    void Queue(BodyRecord& record);
    void Unqueue(BodyRecord& record);
    btTransform FramePose(const BodyRecord& record) const;
    void BuildPart(Part& part, BodyRecord& record, std::vector<ColliderEntry*> colliders, bool trigger,
                   const btTransform& frame);
    void CarryOffset(BodyRecord& record);
    void ConfigureRigid(BodyRecord& record, const btTransform& frame);
    void ConfigureFollower(BodyRecord& record);
    void ApplySettings(BodyRecord& record);
    btVector3 Inertia(BodyRecord& record, float mass) const;
    void AddToWorld(BodyRecord& record);
    void RemoveFromWorld(BodyRecord& record);
    btRigidBody* Built(const Rigidbody& body);
    // SetBodyVelocity once the registry is flushed, out of line so the path without it saves nothing.
    [[gnu::noinline]] void SetVelocityOnceBuilt(Rigidbody& body, const Vec3& value, bool angular);

    // One step.
    StepEntry MakeStep(BodyRecord& record) const;
    void NoteRebuilt(BodyRecord& record);
    void RefreshSteps();
    void SyncFromTransforms();
    void SyncBody(const StepEntry& step);
    void SyncChild(BodyRecord& record, ColliderEntry& entry);
    void SyncStatic(BodyRecord& record);
    void WriteBack();
    void WriteBack(const StepEntry& step);
    void CollectContacts();
    void ObserveManifold(const btPersistentManifold& manifold);
    void Observe(const Part& partA, const Part& partB, const btManifoldPoint& point);
    void AddBegun(const Part& partA, const Part& partB, const btManifoldPoint& point);
};

PhysicsWorld::Impl::~Impl() {
    for (const auto& entry : registry.entries()) {
        if (entry->collider) {
            entry->collider->m_world = nullptr;
            entry->collider->m_entry = nullptr;
        }
    }
    for (const auto& record : registry.records()) {
        if (record->body) {
            record->body->m_world = nullptr;
            record->body->m_record = nullptr;
            record->body->m_rigid = nullptr;
        }
        RemoveFromWorld(*record);
    }
}

btTransform PhysicsWorld::Impl::FramePose(const BodyRecord& record) const {
    const Transform& t = *record.transform;
    if (record.body) return Pose(t.position(), t.rotation());
    // A static collider's frame sits at its centre, so its shape needs no offset.
    return Pose(t.TransformPoint(record.colliders.front()->collider->center()), t.rotation());
}

void PhysicsWorld::Impl::BuildPart(Part& part, BodyRecord& record, std::vector<ColliderEntry*> colliders,
                                   bool trigger, const btTransform& frame) {
    const int partIndex = &part == &record.bullet->secondary() ? 1 : 0;
    part.record = &record;
    part.shape.reset();
    part.childShapes.clear();
    part.colliders = std::move(colliders);
    part.trigger = trigger;
    part.compound = false;
    part.firstId = part.colliders.empty() ? 0 : part.colliders.front()->id;
    const btTransform toFrame = frame.inverse();
    for (size_t i = 0; i < part.colliders.size(); ++i) {
        ColliderEntry& entry = *part.colliders[i];
        const Transform& t = *entry.transform;
        const btTransform local = toFrame * Pose(t.TransformPoint(entry.collider->center()), t.rotation());
        entry.part = partIndex;
        entry.childIndex = static_cast<int>(i);
        entry.scale = t.lossyScale();
        entry.localPosition = ToVec(local.getOrigin());
        entry.localRotation = ToQuat(local.getRotation());
        part.childShapes.push_back(shapes.Get(entry.collider->geometry(), entry.scale));
    }
    if (part.colliders.size() == 1 && SamePose(LocalPose(*part.colliders[0]), btTransform::getIdentity())) {
        part.shape = std::move(part.childShapes.front());
        part.childShapes.clear();
        return;
    }
    if (part.colliders.empty()) return;
    auto compound = std::make_shared<btCompoundShape>(part.childShapes.size() > 8,
                                                      static_cast<int>(part.childShapes.size()));
    for (size_t i = 0; i < part.childShapes.size(); ++i) {
        compound->addChildShape(LocalPose(*part.colliders[i]), part.childShapes[i].get());
    }
    part.shape = std::move(compound);
    part.compound = true;
}

void PhysicsWorld::Impl::CarryOffset(BodyRecord& record) {
    BulletBody& bullet = *record.bullet;
    Part& part = bullet.primary();
    bullet.offset = part.compound && part.colliders.size() == 1 && MayCarryOffset(record);
    bullet.toShape = btTransform::getIdentity();
    bullet.toFrame = btTransform::getIdentity();
    if (!bullet.offset) return;
    bullet.toShape = LocalPose(*part.colliders.front());
    bullet.toFrame = bullet.toShape.inverse();
    part.shape = std::move(part.childShapes.front());
    part.childShapes.clear();
    part.compound = false;
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& record) {
    if (!record.bullet) record.bullet.reset(new BulletBody());
    RemoveFromWorld(record);
    std::vector<ColliderEntry*> solids;
    std::vector<ColliderEntry*> triggers;
    for (ColliderEntry* entry : record.colliders) {
        (entry->collider->isTrigger() ? triggers : solids).push_back(entry);
    }
    const btTransform frame = FramePose(record);
    const bool triggersOnly = solids.empty();
    // Without solid colliders the triggers ride on the body itself and no follower is needed.
    if (triggersOnly) std::swap(solids, triggers);
    BulletBody& bullet = *record.bullet;
    BuildPart(bullet.secondary(), record, std::move(triggers), true, frame);
    BuildPart(bullet.primary(), record, std::move(solids), triggersOnly, frame);
    CarryOffset(record);
    ConfigureRigid(record, frame);
    ConfigureFollower(record);
    Queue(record);
    if (record.body) record.body->m_rigid = bullet.rigid.get();
    NoteRebuilt(record);
}

void PhysicsWorld::Impl::ConfigureRigid(BodyRecord& record, const btTransform& frame) {
    BulletBody& bullet = *record.bullet;
    Part& part = bullet.primary();
    btCollisionShape* shape = part.shape ? part.shape.get() : &emptyShape;
    const bool fresh = !bullet.rigid;
    if (fresh) bullet.rigid = MakeRigid(shape);
    btRigidBody& rigid = *bullet.rigid;
    rigid.setCollisionShape(shape);
    part.object = &rigid;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (part.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (record.isStatic()) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        rigid.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        rigid.setWorldTransform(frame);
        rigid.setInterpolationWorldTransform(frame);
        return;
    }
    if (record.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    ApplySettings(record);
    const btTransform pose = bullet.Place(frame);
    if (record.isKinematic() || fresh) {
        // No jump in the derived velocity of a kinematic body that was just (re)built.
        rigid.setWorldTransform(pose);
        rigid.setInterpolationWorldTransform(pose);
    } else {
        rigid.setCenterOfMassTransform(pose);
    }
    if (fresh) {
        rigid.setLinearVelocity(ToBt(record.body->m_velocity));
        rigid.setAngularVelocity(ToBt(record.body->m_angularVelocity));
    }
    if (bullet.wasKinematic && record.isDynamic()) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    }
    bullet.wasKinematic = record.isKinematic();
    rigid.forceActivationState(DISABLE_DEACTIVATION);
}

btVector3 PhysicsWorld::Impl::Inertia(BodyRecord& record, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (const auto& shape = record.bullet->primary().shape) shape->calculateLocalInertia(mass, inertia);
    const bool usable = std::isfinite(inertia.x()) && std::isfinite(inertia.y()) &&
                        std::isfinite(inertia.z()) && inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0;
    // A body without solid shape turns like a ball of radius 0.5.
    return usable ? inertia : btVector3(0.1f, 0.1f, 0.1f) * mass;
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& record) {
    btRigidBody& rigid = *record.bullet->rigid;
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
    Part& part = record.bullet->secondary();
    if (part.colliders.empty()) {
        part.follower.reset();
        part.object = nullptr;
        return;
    }
    if (!part.follower) part.follower = std::make_unique<btCollisionObject>();
    btCollisionObject& follower = *part.follower;
    const btTransform pose = record.bullet->Frame();
    follower.setCollisionShape(part.shape.get());
    follower.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    follower.forceActivationState(DISABLE_DEACTIVATION);
    follower.setWorldTransform(pose);
    follower.setInterpolationWorldTransform(pose);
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

void PhysicsWorld::Impl::Queue(BodyRecord& record) {
    // Built again in the same flush: it enters after those built since, as if it had left and
    // come back.
    Unqueue(record);
    record.bullet->entering = true;
    entering.push_back(&record);
}

void PhysicsWorld::Impl::Unqueue(BodyRecord& record) {
    if (!record.bullet || !record.bullet->entering) return;
    record.bullet->entering = false;
    std::erase(entering, &record);
}

void PhysicsWorld::Impl::Settled() {
    for (BodyRecord* record : entering) {
        record->bullet->entering = false;
        AddToWorld(*record);
    }
    entering.clear();
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& record) {
    BulletBody& bullet = *record.bullet;
    if (bullet.inWorld) return;
    const int flags = record.layer | (record.isStatic() ? kStaticBit : 0);
    Tag(*bullet.rigid, bullet.primary(), flags, record.serial);
    // The broadphase filter decides every pair; Bullet's own groups would drop kinematic-static ones.
    world.addRigidBody(bullet.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (btCollisionObject* follower = bullet.secondary().object) {
        Tag(*follower, bullet.secondary(), flags, record.serial);
        world.addCollisionObject(follower, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    bullet.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& record) {
    BulletBody* bullet = record.bullet.get();
    if (!bullet || !bullet->inWorld) return;
    world.removeRigidBody(bullet->rigid.get());
    if (bullet->secondary().object) world.removeCollisionObject(bullet->secondary().object);
    bullet->inWorld = false;
}

btRigidBody* PhysicsWorld::Impl::Built(const Rigidbody& body) {
    if (!body.m_record) return nullptr;
    if (registry.pending()) [[unlikely]]
        registry.Flush();
    return body.m_rigid;
}

// ---- One step ----

StepEntry PhysicsWorld::Impl::MakeStep(BodyRecord& record) const {
    StepEntry step;
    step.record = &record;
    step.transform = record.transform;
    step.bullet = record.bullet.get();
    step.follower = record.bullet->secondary().object;
    step.kind = record.isStatic()      ? StepEntry::Kind::Static
                : record.isKinematic() ? StepEntry::Kind::Kinematic
                                       : StepEntry::Kind::Dynamic;
    step.childColliders =
        std::any_of(record.colliders.begin(), record.colliders.end(),
                    [&](const ColliderEntry* entry) { return entry->transform != record.transform; });
    const BulletBody& bullet = *record.bullet;
    step.rigid = bullet.rigid.get();
    step.offset = bullet.offset;
    step.toFrameOrigin = bullet.toFrame.getOrigin();
    step.freeAxes = BulletBody::FreeAxes(*bullet.rigid);
    return step;
}

void PhysicsWorld::Impl::NoteRebuilt(BodyRecord& record) {
    // A record rebuilt in place keeps its slot; a new one waits for the list to be made again.
    const size_t at = record.stepIndex;
    if (!stepsStale && at < steps.size() && steps[at].record == &record) {
        steps[at] = MakeStep(record);
    } else {
        stepsStale = true;
    }
}

void PhysicsWorld::Impl::RefreshSteps() {
    if (!stepsStale && stepsOrderVersion == registry.orderVersion()) return;
    steps.clear();
    steps.reserve(registry.order().size());
    for (BodyRecord* record : registry.order()) {
        record->stepIndex = steps.size();
        steps.push_back(MakeStep(*record));
    }
    stepsStale = false;
    stepsOrderVersion = registry.orderVersion();
}

void PhysicsWorld::Impl::SyncFromTransforms() {
    RefreshSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i + kLookAhead < steps.size()) steps[i + kLookAhead].PrefetchForSync();
        const StepEntry& step = steps[i];
        if (step.kind == StepEntry::Kind::Static) {
            SyncStatic(*step.record);
        } else {
            SyncBody(step);
        }
    }
    // Colliders that moved to another body, or records rebuilt for a new scale, parent or layer.
    registry.Flush();
}

void PhysicsWorld::Impl::SyncBody(const StepEntry& step) {
    Transform& t = *step.transform;
    // A layer change marks the transform changed, so an unchanged one needs no look at its object.
    if (t.hasChanged()) {
        BodyRecord& record = *step.record;
        BulletBody& bullet = *step.bullet;
        btRigidBody& rigid = *bullet.rigid;
        if (record.layer != (t.gameObject().layer() & kLayerBits)) {
            registry.MarkDirty(record);
        } else if (t.parent() != record.parent || !SameScale(t.lossyScale(), record.scale)) {
            registry.MarkDirty(record);
        } else if (step.kind == StepEntry::Kind::Kinematic) {
            rigid.setWorldTransform(
                bullet.Place(Pose(t.position(), t.rotation())));  // Bullet derives its velocity
        } else {
            // teleport, velocity kept
            rigid.setCenterOfMassTransform(bullet.Place(Pose(t.position(), t.rotation())));
        }
        t.ClearChanged();
    }
    if (step.childColliders) {
        for (ColliderEntry* entry : step.record->colliders) {
            if (entry->transform != &t && entry->transform->hasChanged()) SyncChild(*step.record, *entry);
        }
    }
    if (step.follower) step.follower->setWorldTransform(step.bullet->Frame());
}

void PhysicsWorld::Impl::SyncChild(BodyRecord& record, ColliderEntry& entry) {
    Transform& t = *entry.transform;
    t.ClearChanged();
    if (registry.CurrentOwner(entry) != &record || !SameScale(t.lossyScale(), entry.scale) ||
        entry.part < 0) {
        registry.MarkDirty(entry);
        return;
    }
    const btTransform local =
        record.bullet->Frame().inverse() * Pose(t.TransformPoint(entry.collider->center()), t.rotation());
    if (SamePose(local, LocalPose(entry))) return;
    Part& part = record.bullet->parts[entry.part];
    if (!part.compound) {
        registry.MarkDirty(record);
        return;
    }
    entry.localPosition = ToVec(local.getOrigin());
    entry.localRotation = ToQuat(local.getRotation());
    static_cast<btCompoundShape*>(part.shape.get())->updateChildTransform(entry.childIndex, local, true);
}

void PhysicsWorld::Impl::SyncStatic(BodyRecord& record) {
    ColliderEntry& entry = *record.colliders.front();
    Transform& t = *entry.transform;
    if (!t.hasChanged()) return;
    if (record.layer != (t.gameObject().layer() & kLayerBits)) {
        registry.MarkDirty(record);
        return;
    }
    t.ClearChanged();
    if (registry.CurrentOwner(entry)) {
        registry.MarkDirty(entry);  // it now has a body above it
        return;
    }
    if (!SameScale(t.lossyScale(), entry.scale)) {
        registry.MarkDirty(record);
        return;
    }
    btRigidBody& rigid = *record.bullet->rigid;
    const btTransform pose = FramePose(record);
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    world.updateSingleAabb(&rigid);
}

void PhysicsWorld::Impl::WriteBack() {
    RefreshSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i + kLookAhead < steps.size()) steps[i + kLookAhead].PrefetchForWriteBack();
        if (steps[i].kind == StepEntry::Kind::Dynamic) WriteBack(steps[i]);
    }
    boundsStale = true;
}

void PhysicsWorld::Impl::WriteBack(const StepEntry& step) {
    BulletBody& bullet = *step.bullet;
    const btTransform pose = step.Frame();
    // Most bodies never turn: their transform keeps its rotation as given rather than one read
    // back through Bullet's matrix. One carrying an offset keeps its basis by construction.
    const bool turned = !step.offset && pose.getBasis() != bullet.placed.getBasis();
    bullet.placed = pose;
    Transform& t = *step.transform;
    if (turned) {
        t.SetSimulatedPose(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
    } else {
        t.SetSimulatedPosition(ToVec(pose.getOrigin()));
    }
    if (step.childColliders) {
        for (ColliderEntry* entry : step.record->colliders) entry->transform->ClearChanged();
    }
    if (step.follower) step.follower->setWorldTransform(pose);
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
    for (const auto& record : m_impl->registry.records()) {
        if (record->bullet && record->body && record->body->useGravity())
            record->bullet->rigid->setGravity(ToBt(gravity));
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
    m_impl->registry.Flush();
    for (const auto& record : m_impl->registry.records()) {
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
    impl.registry.Flush();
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
    m_impl->registry.Flush();
    m_impl->SyncFromTransforms();
    return m_impl->world.getNumCollisionObjects();
}

void PhysicsWorld::OnFixedStep(float h) {
    if (!(h > 0.0f)) return;
    Impl& impl = *m_impl;
    impl.registry.Flush();
    impl.SyncFromTransforms();
    impl.world.stepSimulation(h, 0, h);
    impl.WriteBack();
    impl.CollectContacts();
    // Reports leave the world before any handler runs, so handlers may change it freely.
    ContactTracker::Deliver(impl.tracker.TakeBegun());
}

// ---- Registration, called by the components ----

void PhysicsWorld::AddCollider(Collider& collider) {
    collider.m_world = this;
    collider.m_entry = &m_impl->registry.AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (ColliderEntry* entry = collider.m_entry) m_impl->registry.RemoveCollider(*entry);
    collider.m_world = nullptr;
    collider.m_entry = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.m_entry) m_impl->registry.MarkDirty(*collider.m_entry);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    if (!collider.m_entry) return nullptr;
    m_impl->registry.Flush();
    ColliderEntry* entry = collider.m_entry;
    return entry && entry->record ? entry->record->body : nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    PhysicsRegistry& registry = m_impl->registry;
    body.m_world = this;
    body.m_record = &registry.AddBody(body);
    // Colliders below may now belong to it.
    for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (collider->m_entry) registry.MarkDirty(*collider->m_entry);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    BodyRecord* record = body.m_record;
    body.m_world = nullptr;
    body.m_record = nullptr;
    body.m_rigid = nullptr;
    if (!record) return;
    if (record->bullet) {
        body.m_velocity = ToVec(record->bullet->rigid->getLinearVelocity());
        body.m_angularVelocity = ToVec(record->bullet->rigid->getAngularVelocity());
    }
    m_impl->registry.RemoveBody(*record);
}

void PhysicsWorld::BodyStructureChanged(Rigidbody& body) {
    if (body.m_record) m_impl->registry.MarkDirty(*body.m_record);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& body) {
    BodyRecord* record = body.m_record;
    if (!record || !record->bullet || record->dirty) return;
    // Freeing its rotation moves the centre of mass of a body that carries an offset back to its
    // origin, and freezing it lets one move onto its collider: both need the body built again.
    const bool offsetStale = record->bullet->offset
                                 ? !MayCarryOffset(*record)
                                 : MayCarryOffset(*record) && record->bullet->primary().compound &&
                                       record->bullet->primary().colliders.size() == 1;
    if (offsetStale) {
        m_impl->registry.MarkDirty(*record);
        return;
    }
    m_impl->ApplySettings(*record);
    m_impl->NoteRebuilt(*record);  // its free axes
}

Vec3 PhysicsWorld::BodyVelocity(Rigidbody& body, bool angular) {
    btRigidBody* rigid = m_impl->Built(body);
    if (!rigid) return angular ? body.m_angularVelocity : body.m_velocity;
    return ToVec(angular ? rigid->getAngularVelocity() : rigid->getLinearVelocity());
}

namespace {

// The body's frozen axes are already 0 in value, and its factors are 1 on every other axis: a
// product with them would read a line of the Bullet body for nothing.
void WriteVelocity(btRigidBody& rigid, const Vec3& value, bool angular) {
    if (angular) {
        rigid.setAngularVelocity(ToBt(value));
    } else {
        rigid.setLinearVelocity(ToBt(value));
    }
}

}  // namespace

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, const Vec3& value, bool angular) {
    // What Built returns when nothing is pending (a body has m_rigid only with its record), tested
    // first so that a velocity set every step takes a path without the flush's call.
    if (body.m_rigid && !m_impl->registry.pending()) [[likely]] {
        return WriteVelocity(*body.m_rigid, value, angular);
    }
    m_impl->SetVelocityOnceBuilt(body, value, angular);
}

void PhysicsWorld::Impl::SetVelocityOnceBuilt(Rigidbody& body, const Vec3& value, bool angular) {
    btRigidBody* rigid = Built(body);
    if (!rigid) {
        (angular ? body.m_angularVelocity : body.m_velocity) = value;
        return;
    }
    WriteVelocity(*rigid, value, angular);
}

Vec3 PhysicsWorld::BodyPosition(Rigidbody& body) {
    btRigidBody* rigid = m_impl->Built(body);
    return rigid ? ToVec(body.m_record->bullet->Frame().getOrigin()) : body.transform().position();
}

Quat PhysicsWorld::BodyRotation(Rigidbody& body) {
    btRigidBody* rigid = m_impl->Built(body);
    return rigid ? ToQuat(body.m_record->bullet->Frame().getRotation()) : body.transform().rotation();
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
