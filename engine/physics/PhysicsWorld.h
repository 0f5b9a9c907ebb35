#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;
class GameObject;
class Scene;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr;    // the body it moves with, or null
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

// The scene's rigid-body world (Bullet), created on first use as scene.System<PhysicsWorld>() by a
// collider or body. The frame loop steps it once per fixed step, after every FixedUpdate: it takes
// the poses code gave to transforms (kinematic bodies, static colliders, teleported dynamic bodies),
// steps by exactly the fixed step, writes dynamic poses back to their transforms, then reports the
// pairs of colliders that began touching in that step, copied out of the world first:
//   - every pair except static–static, triggers with each other included;
//   - once when the pair starts touching (again after it has separated);
//   - to the enabled components of both colliders' objects and, when different, of the objects of
//     the bodies they belong to, as OnTriggerEnter when either is a trigger, else OnCollisionEnter;
//   - a pair is skipped when one of its objects was destroyed, or one of its colliders left the
//     world, earlier in the same dispatch.
// Contact hooks may change anything (flags, colliders, bodies, objects): the world applies structural
// changes outside its own iteration. Objects are placed on layers 0..31 (GameObject::layer; a body's
// colliders use the body object's layer) and a collision matrix keeps excluded pairs out of the
// broadphase. Every method is for the main thread; no game code runs while Bullet itself steps.
// A pair begins touching when its surfaces come within ContactTracker::kTouchDistance (5 mm).
//
//   ground.AddComponent<BoxCollider>(BoxColliderDesc{.size = {20, 1, 20}});   // static, solid
//   gate.AddComponent<BoxCollider>(BoxColliderDesc{.isTrigger = true});       // static trigger
//   person.AddComponent<BoxCollider>(BoxColliderDesc{.isTrigger = true});     // a trigger that
//   person.AddComponent<Rigidbody>(RigidbodyDesc{.useGravity = false});       //   code drives by velocity
//   rope.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});         // moved through its transform
class PhysicsWorld final : public FrameHooks {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    // Applies to every body with useGravity, now and later. Default (0, −9.81, 0).
    void SetGravity(const Vec3& gravity);

    // Whether objects on layers a and b meet (both ways); every pair does by default. Layers outside
    // 0..31 are ignored with a log line.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // The nearest solid collider (and trigger, when asked) hit by the ray within maxDistance, on a
    // layer in layerMask. direction need not be normalised; a zero direction hits nothing.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers, bool hitTriggers = false);

    // Bullet objects in the world now (bodies, static colliders, trigger followers); for tests and tools.
    int objectCount();

    // Called by the frame loop only.
    void OnFixedStep(float h) override;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Colliders and bodies register while they are active and enabled.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    Rigidbody* AttachedBody(const Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyStructureChanged(Rigidbody& body);  // kinematic flag: removed and added again
    void BodySettingsChanged(Rigidbody& body);   // mass, gravity, drag, constraints: in place

    Vec3 BodyVelocity(Rigidbody& body, bool angular);
    void SetBodyVelocity(Rigidbody& body, const Vec3& value, bool angular);
    Vec3 BodyPosition(Rigidbody& body);
    Quat BodyRotation(Rigidbody& body);
    void PushBody(Rigidbody& body, const Vec3& value, ForceMode mode, bool torque);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
