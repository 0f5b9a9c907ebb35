#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;

// Remembers which pairs of colliders touch from one physics step to the next and collects the pairs
// that began touching, then delivers those reports. Used by PhysicsWorld only, on the main thread.
//
// A pair begins touching when its surfaces come within kTouchDistance and keeps touching while the
// narrow phase holds any contact point for it (up to its breaking distance, 2 cm), so a body resting
// on the ground does not flicker in and out of contact. Colliders are known by an id that is new at
// every registration: a collider disabled and enabled again starts all its pairs afresh.
class ContactTracker {
public:
    static constexpr float kTouchDistance = 0.005f;

    struct Began {
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<GameObject> bodyObjectA;  // a's body's object when it is not a's own object
        Ref<GameObject> bodyObjectB;
        Vec3 point{0.0f};
        Vec3 normalOnB{0.0f, 1.0f, 0.0f};  // from b towards a
        bool trigger = false;
    };

    void BeginStep() { ++m_stamp; }
    // One contact point of this step between colliders idA and idB (distance < 0: overlapping).
    // True when it starts the pair: the caller then adds the report with AddBegun.
    bool Observe(uint32_t idA, uint32_t idB, bool trigger, float distance);
    void AddBegun(Began began) { m_began.push_back(std::move(began)); }
    // Forgets the pairs not seen in this step.
    void EndStep();

    std::vector<Began> TakeBegun() { return std::exchange(m_began, {}); }
    size_t trackedPairs() const { return m_pairs.size(); }

    // Calls OnTriggerEnter or OnCollisionEnter on the enabled components of the objects of both
    // colliders and of their bodies. A pair is skipped when one of its colliders has left the world or
    // one of its objects was destroyed, also earlier in the same delivery.
    static void Deliver(const std::vector<Began>& began);

private:
    struct Tracked {
        uint32_t stamp = 0;
        bool trigger = false;
    };

    std::unordered_map<uint64_t, Tracked> m_pairs;
    std::vector<Began> m_began;
    uint32_t m_stamp = 0;
};

}  // namespace engine
