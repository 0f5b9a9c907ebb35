/*
 * Keeps the records that tie colliders to the body that moves them, and rebuilds them late.
 * Adding, removing or changing something only marks an entry or record dirty; Flush then settles
 * everything, finding each collider's owner before it rebuilds or deletes records through
 * m_backend. A collider with no body above it gets a static record of its own. Entries and records
 * sit behind unique_ptr and know their index in the list, so pointers to them hold until they are
 * deleted. The version counters tell when cached owners or the depth order are out of date.
 */
#include "engine/physics/PhysicsRegistry.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
    return depth;
}

template <typename T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    // The last item takes the freed slot and its index is corrected: removing 1 of 5 moves item 4
    // to slot 1. The item is destroyed by pop_back, and the list's order is not kept.
    const size_t index = item.index;
    std::swap(list[index], list.back());
    list[index]->index = index;
    list.pop_back();
}

}  // namespace

ColliderEntry& PhysicsRegistry::AddCollider(Collider& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->transform = &collider.transform();
    entry->id = m_nextColliderId++;
    entry->index = m_entries.size();
    m_entries.push_back(std::move(entry));
    MarkDirty(*m_entries.back());
    return *m_entries.back();
}

void PhysicsRegistry::RemoveCollider(ColliderEntry& entry) {
    // The entry outlives its collider until Flush, which takes the null pointer as the sign to
    // delete it.
    entry.collider = nullptr;
    MarkDirty(entry);
}

BodyRecord& PhysicsRegistry::AddBody(Rigidbody& body) {
    BodyRecord& record = NewRecord(&body);
    ++m_bodiesVersion;
    // emplace leaves an existing body in place, so a second one gets a record but FindOwner never
    // returns it.
    if (!m_bodyByObject.emplace(&body.gameObject(), &record).second) {
        Log::Warn("PhysicsWorld: '{}' has a second Rigidbody; only the first moves its colliders",
                  body.gameObject().name());
    }
    MarkDirty(record);
    return record;
}

void PhysicsRegistry::RemoveBody(BodyRecord& record) {
    auto found = m_bodyByObject.find(&record.body->gameObject());
    // A second Rigidbody on the object is not the one in the map, and removing it must leave the
    // first one's entry alone.
    if (found != m_bodyByObject.end() && found->second == &record) {
        m_bodyByObject.erase(found);
        ++m_bodiesVersion;
    }
    record.body = nullptr;
    record.dead = true;
    MarkDirty(record);
    // These colliders need a new owner, perhaps a body further up or a static record, so each goes
    // through Resolve in the next Flush.
    for (ColliderEntry* entry : record.colliders) MarkDirty(*entry);
}

void PhysicsRegistry::MarkDirty(ColliderEntry& entry) {
    // The flag keeps an item from being listed twice, which would leave a dangling pointer in the
    // list once its first visit deleted it.
    if (entry.dirty) return;
    entry.dirty = true;
    m_dirtyEntries.push_back(&entry);
}

void PhysicsRegistry::MarkDirty(BodyRecord& record) {
    if (record.dirty) return;
    record.dirty = true;
    if (record.body) record.body->m_rigid = nullptr;  // until the record is built again
    m_dirtyRecords.push_back(&record);
}

void PhysicsRegistry::Flush() {
    // Rebuilding may mark more work, so this repeats until both lists are empty. Each pass takes a
    // list out with exchange, so new marks go to a fresh vector and not to the one being walked.
    while (pending()) {
        // Colliders first: they may leave records, which are then rebuilt or dropped.
        for (ColliderEntry* entry : std::exchange(m_dirtyEntries, {})) {
            // Cleared before the work, so that the entry can be marked again while it is handled.
            entry->dirty = false;
            if (entry->collider) {
                Resolve(*entry);
            } else {
                DeleteEntry(*entry);
            }
        }
        for (BodyRecord* record : std::exchange(m_dirtyRecords, {})) {
            record->dirty = false;
            // A static record exists only for its collider, while a live body keeps its record
            // even with no colliders left.
            if (record->dead || (record->isStatic() && record->colliders.empty())) {
                DeleteRecord(*record);
            } else {
                Refresh(*record);
                m_backend.Rebuild(*record);
            }
        }
    }
    m_backend.Settled();
    if (m_orderDirty) SortOrder();
}

BodyRecord* PhysicsRegistry::FindOwner(const ColliderEntry& entry) const {
    // Starts at the collider's own object, so a body there wins over one on an ancestor.
    for (const Transform* t = entry.transform; t; t = t->parent()) {
        auto found = m_bodyByObject.find(&t->gameObject());
        if (found != m_bodyByObject.end()) return found->second;
    }
    return nullptr;
}

BodyRecord* PhysicsRegistry::CurrentOwner(ColliderEntry& entry) const {
    const uint64_t hierarchy = Transform::hierarchyVersion();
    // The cached owner, null included, holds only while neither the hierarchy nor the set of
    // bodies has changed. RemoveBody raises the version, so the record of a removed owner is not
    // returned from the cache.
    if (entry.ownerHierarchy != hierarchy || entry.ownerBodies != m_bodiesVersion) {
        entry.owner = FindOwner(entry);
        entry.ownerHierarchy = hierarchy;
        entry.ownerBodies = m_bodiesVersion;
    }
    return entry.owner;
}

BodyRecord& PhysicsRegistry::NewRecord(Rigidbody* body) {
    auto record = std::make_unique<BodyRecord>();
    record->body = body;
    record->transform = body ? &body->transform() : nullptr;
    record->serial = m_nextSerial++;
    record->index = m_records.size();
    m_records.push_back(std::move(record));
    m_orderDirty = true;
    return *m_records.back();
}

void PhysicsRegistry::DeleteEntry(ColliderEntry& entry) {
    Detach(entry);
    SwapRemove(m_entries, entry);
}

void PhysicsRegistry::DeleteRecord(BodyRecord& record) {
    m_backend.Discard(record);
    // Colliders still listed would otherwise point at the freed record, and a later Detach would
    // follow that pointer.
    for (ColliderEntry* entry : record.colliders) entry->record = nullptr;
    SwapRemove(m_records, record);
    m_orderDirty = true;
}

void PhysicsRegistry::Attach(ColliderEntry& entry, BodyRecord& record) {
    entry.record = &record;
    record.colliders.push_back(&entry);
    MarkDirty(record);
}

void PhysicsRegistry::Detach(ColliderEntry& entry) {
    BodyRecord* record = entry.record;
    if (!record) return;
    auto& list = record->colliders;
    list.erase(std::remove(list.begin(), list.end(), &entry), list.end());
    entry.record = nullptr;
    entry.part = -1;
    // The record left behind has lost a shape: it must be rebuilt, or deleted if it was static and
    // is now empty.
    MarkDirty(*record);
}

void PhysicsRegistry::Resolve(ColliderEntry& entry) {
    BodyRecord* owner = FindOwner(entry);
    if (!owner) {
        // Static: it keeps its own record, or gets one.
        const bool ownStatic = entry.record && entry.record->isStatic() && !entry.record->dead;
        // A removed body's record has a null body too, so the dead test keeps a collider from
        // adopting a record about to be deleted.
        owner = ownStatic ? entry.record : &NewRecord(nullptr);
    }
    if (owner != entry.record) {
        Detach(entry);
        Attach(entry, *owner);
    }
    // Needed even when the owner stays the same: a changed shape must still lead to a rebuild.
    MarkDirty(*owner);
}

void PhysicsRegistry::Refresh(BodyRecord& record) {
    // front() is valid here because Flush deletes empty static records before it gets to Refresh.
    if (record.isStatic()) record.transform = record.colliders.front()->transform;
    const Transform& t = *record.transform;
    record.layer = t.gameObject().layer() & kLayerBits;
    record.parent = t.parent();
    record.scale = t.lossyScale();
    const int depth = Depth(t);
    // Depth counts ancestors, 0 for a root and 2 for a grandchild. The order depends on it, so
    // moving an object to another level calls for a new sort.
    if (depth != record.depth) m_orderDirty = true;
    record.depth = depth;
}

void PhysicsRegistry::SortOrder() {
    m_order.clear();
    m_order.reserve(m_records.size());
    for (auto& record : m_records) m_order.push_back(record.get());
    // Lower depths come first, so a record on a parent precedes those on its children.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
    m_orderDirty = false;
    // Lets holders of an earlier order notice that it was replaced.
    ++m_orderVersion;
}

}  // namespace engine
