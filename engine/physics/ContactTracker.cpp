/*
 * Turns the contact points of each step into one report per newly touching pair. A tracked pair
 * carries the stamp of the step that last saw it, so a step must run BeginStep, then Observe for
 * its points, then EndStep, which drops pairs with an older stamp. Deliver does not use that
 * table: it calls the handlers of both sides from a list of reports.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/core/Contact.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

// The smaller id goes in the high half, so the order of a pair does not matter: (7, 3) and (3, 7)
// both give 3 << 32 | 7.
uint64_t PairKey(uint32_t idA, uint32_t idB) {
    return idA < idB ? (static_cast<uint64_t>(idA) << 32) | idB : (static_cast<uint64_t>(idB) << 32) | idA;
}

bool Reportable(const Collider* collider) {
    return collider && collider->isActiveAndEnabled() && !collider->gameObject().destroyRequested();
}

void DeliverTo(GameObject& receiver, Collider& own, Collider& other, const Contact& contact, bool trigger) {
    for (Component* component : receiver.GetComponents<Component>()) {
        // An earlier handler may have destroyed either side or switched one of the colliders off.
        if (receiver.destroyRequested() || !Reportable(&own) || !Reportable(&other)) return;
        if (!component->isActiveAndEnabled()) continue;
        if (trigger) {
            component->OnTriggerEnter(contact);
        } else {
            component->OnCollisionEnter(contact);
        }
    }
}

void DeliverSide(Collider& own, GameObject* bodyObject, Collider& other, const ContactTracker::Began& began,
                 const Vec3& normal) {
    const Contact contact{&other.gameObject(), &other, &own, began.point, normal};
    DeliverTo(own.gameObject(), own, other, contact, began.trigger);
    if (bodyObject) DeliverTo(*bodyObject, own, other, contact, began.trigger);
}

}  // namespace

bool ContactTracker::Observe(uint32_t idA, uint32_t idB, bool trigger, float distance) {
    const uint64_t key = PairKey(idA, idB);
    auto found = m_pairs.find(key);
    // A pair already tracked in the same kind is kept at any distance: begun at 0.004, it stays at
    // 0.015.
    if (found != m_pairs.end() && found->second.trigger == trigger) {
        found->second.stamp = m_stamp;
        return false;
    }
    // A switched pair beyond this distance keeps its old stamp, so EndStep forgets it.
    if (distance > kTouchDistance) return false;
    // New, or switched between trigger and solid: it starts again in its new kind.
    m_pairs[key] = Tracked{m_stamp, trigger};
    return true;
}

void ContactTracker::EndStep() {
    std::erase_if(m_pairs, [this](const auto& entry) { return entry.second.stamp != m_stamp; });
}

void ContactTracker::Deliver(const std::vector<Began>& began) {
    for (const Began& report : began) {
        Collider* a = report.a.get();
        Collider* b = report.b.get();
        if (!Reportable(a) || !Reportable(b)) continue;
        // Each side gets the normal that points towards itself, hence the sign change for b.
        DeliverSide(*a, report.bodyObjectA.get(), *b, report, report.normalOnB);
        DeliverSide(*b, report.bodyObjectB.get(), *a, report, -report.normalOnB);
    }
}

}  // namespace engine
