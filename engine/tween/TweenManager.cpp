/*
 * Keeps tweens, delayed calls and sequences in reusable slots and moves them forward in
 * OnAfterUpdate. Creating one takes a slot and returns a handle with its index and serial; the
 * step then seeks each top-level slot to its new time, and a sequence passes the seek on to its
 * children. Ending a slot just marks it dead, and Compact recycles it after the loop. Callbacks
 * run in the middle of this and may create or kill tweens, so references into m_slots must survive
 * its growth, and Halted(root) is asked again after calls that may run them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::kNoSlot;
using detail::Seconds;
using detail::SequenceEntry;
using detail::SlotKind;
using detail::SlotState;
using detail::TweenProperty;
using Channel = detail::TweenProperty::Channel;

namespace {

// The routines' slack: a run of float frame lengths landing a hair short of an end still reaches it.
constexpr double kEpsilon = 1e-6;
// A loop far shorter than a frame must not spin through thousands of loops in one step.
constexpr int kMaxLoopsPerStep = 64;
// Timeline room given to reserved sequence slots.
constexpr size_t kReservedEntries = 8;

// Runs a callback that may only run once; the slot no longer holds it while it runs.
void RunOnce(std::function<void()>& callback) {
    // A moved-from std::function may still hold something, hence the explicit null before the
    // call.
    std::function<void()> local = std::move(callback);
    callback = nullptr;
    if (local) local();
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : m_engine(engine) {}

TweenManager::~TweenManager() {
    // Handles share this token, so from here on they find no manager. The slots are destroyed
    // after this body, and captured objects released then can still use their handles without
    // reaching the manager.
    m_life->alive = false;
    m_engine.RemoveHooks(this);
}

// Prepares slots ahead of use and never shrinks anything. On a new manager, SetCapacity(100, 10)
// makes slots 0 to 9 with timeline room and 10 to 109 without. Both free lists get room for the
// full number, since a slot can change lists when it is freed.
void TweenManager::SetCapacity(size_t tweens, size_t sequences) {
    const size_t wanted = tweens + sequences;
    m_free.reserve(wanted);
    m_freeSequences.reserve(wanted);
    m_active.reserve(wanted);
    m_toFree.reserve(wanted);
    while (m_freeSequences.size() < sequences) {
        const auto id = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back().entries.reserve(kReservedEntries);
        m_freeSequences.push_back(id);
    }
    while (m_slots.size() < wanted) {
        m_free.push_back(static_cast<uint32_t>(m_slots.size()));
        m_slots.emplace_back();
    }
}

// Takes the last id of the preferred list, then of the other, and adds a slot only when both are
// empty. Recycled slots were reset by Free, so Create sets just the fields that differ from the
// defaults.
uint32_t TweenManager::TakeFreeSlot(SlotKind kind) {
    // Sequences prefer slots whose timeline storage is already there; tweens leave those alone.
    std::vector<uint32_t>& preferred = kind == SlotKind::Sequence ? m_freeSequences : m_free;
    std::vector<uint32_t>& other = kind == SlotKind::Sequence ? m_free : m_freeSequences;
    for (std::vector<uint32_t>* list : {&preferred, &other}) {
        if (list->empty()) continue;
        const uint32_t id = list->back();
        list->pop_back();
        return id;
    }
    m_slots.emplace_back();
    return static_cast<uint32_t>(m_slots.size() - 1);
}

// --- creation ---------------------------------------------------------------------------------

TweenHandle TweenManager::Create(SlotKind kind, double duration) {
    const uint32_t id = TakeFreeSlot(kind);
    Slot& slot = m_slots[id];
    slot.state = SlotState::Live;
    slot.kind = kind;
    slot.duration = duration;
    // OnAfterUpdate skips a slot during the frame it was made in, which leaves the caller time to
    // chain settings or add it to a sequence.
    slot.createdFrame = m_engine.time().frameCount;
    m_active.push_back(id);
    return HandleTo(id);
}

TweenHandle TweenManager::HandleTo(uint32_t slot) {
    // The serial ties the handle to this use of the slot; Free raises it, so older handles stop
    // matching.
    return TweenHandle(this, m_life, slot, m_slots[slot].serial);
}

TweenHandle TweenManager::CreateValue(TweenProperty property, float duration, const Transform* target) {
    TweenHandle handle = Create(SlotKind::Value, Seconds(duration));
    Slot& slot = m_slots[handle.slot()];
    slot.property = std::move(property);
    // Kept apart from link, so a later SetLink adds a second tie and does not replace the one to
    // the transform.
    if (target) slot.target = target->lifeToken();
    return handle;
}

// type_identity_t keeps the two functions out of template deduction: T comes from end alone, and
// lambdas convert to std::function.
template <TweenValue T>
TweenHandle TweenManager::To(std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(const T&)>> setter, const T& end,
                             float duration) {
    detail::Accessor<T> accessor{std::move(getter), std::move(setter)};
    return CreateValue(TweenProperty::Custom<T>(std::move(accessor), end), duration, nullptr);
}

// The template's body is in this source file, so a value type used from other files needs its
// instantiation here.
template TweenHandle TweenManager::To<float>(std::function<float()>, std::function<void(const float&)>,
                                             const float&, float);
template TweenHandle TweenManager::To<Vec2>(std::function<Vec2()>, std::function<void(const Vec2&)>,
                                            const Vec2&, float);
template TweenHandle TweenManager::To<Vec3>(std::function<Vec3()>, std::function<void(const Vec3&)>,
                                            const Vec3&, float);
template TweenHandle TweenManager::To<Vec4>(std::function<Vec4()>, std::function<void(const Vec4&)>,
                                            const Vec4&, float);
template TweenHandle TweenManager::To<Quat>(std::function<Quat()>, std::function<void(const Quat&)>,
                                            const Quat&, float);
template TweenHandle TweenManager::To<Color>(std::function<Color()>, std::function<void(const Color&)>,
                                             const Color&, float);

TweenHandle TweenManager::Move(Transform& target, const Vec3& position, float duration) {
    return CreateValue(TweenProperty::ForTransform(Channel::Position, target, Vec4(position, 0.0f)), duration,
                       &target);
}

TweenHandle TweenManager::LocalMove(Transform& target, const Vec3& localPosition, float duration) {
    return CreateValue(TweenProperty::ForTransform(Channel::LocalPosition, target, Vec4(localPosition, 0.0f)),
                       duration, &target);
}

TweenHandle TweenManager::MoveY(Transform& target, float y, float duration) {
    // For a single axis the end value goes in the first component, and the last argument picks the
    // axis: 1 here, 0 in LocalMoveX.
    return CreateValue(TweenProperty::ForTransform(Channel::PositionAxis, target, Vec4(y, 0, 0, 0), 1),
                       duration, &target);
}

TweenHandle TweenManager::LocalMoveX(Transform& target, float x, float duration) {
    return CreateValue(TweenProperty::ForTransform(Channel::LocalPositionAxis, target, Vec4(x, 0, 0, 0), 0),
                       duration, &target);
}

TweenHandle TweenManager::LocalMoveY(Transform& target, float y, float duration) {
    return CreateValue(TweenProperty::ForTransform(Channel::LocalPositionAxis, target, Vec4(y, 0, 0, 0), 1),
                       duration, &target);
}

TweenHandle TweenManager::Scale(Transform& target, const Vec3& localScale, float duration) {
    return CreateValue(TweenProperty::ForTransform(Channel::LocalScale, target, Vec4(localScale, 0.0f)),
                       duration, &target);
}

TweenHandle TweenManager::Rotate(Transform& target, const Vec3& eulerDegrees, float duration,
                                 RotateMode mode) {
    return CreateValue(
        TweenProperty::ForTransform(Channel::Rotation, target, Vec4(eulerDegrees, 0.0f), 0, mode), duration,
        &target);
}

TweenHandle TweenManager::LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration,
                                      RotateMode mode) {
    return CreateValue(
        TweenProperty::ForTransform(Channel::LocalRotation, target, Vec4(eulerDegrees, 0.0f), 0, mode),
        duration, &target);
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> action) {
    TweenHandle handle = Create(SlotKind::Delay, Seconds(delay));
    m_slots[handle.slot()].action = std::move(action);
    return handle;
}

SequenceHandle TweenManager::Sequence() {
    // Starts with no length; Append, Insert and the other building calls extend the duration.
    return SequenceHandle(Create(SlotKind::Sequence, 0.0));
}

// --- handles ----------------------------------------------------------------------------------

bool TweenManager::LinksAlive(const Slot& slot) const {
    // A null token means there is no such tie and counts as alive.
    return (!slot.target || slot.target->alive) && (!slot.link || slot.link->alive);
}

TweenManager::Slot* TweenManager::LiveSlot(const TweenHandle& handle) {
    if (handle.manager() != this || handle.slot() >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[handle.slot()];
    // A different serial means the slot was recycled for something else. A slot with a parent is
    // driven by its sequence, so its own handle reads inactive.
    if (slot.serial != handle.serial() || slot.state != SlotState::Live || slot.parent != kNoSlot)
        return nullptr;
    // A destroyed target makes the handle inactive at once, before the next step marks the slot
    // dead.
    return LinksAlive(slot) ? &slot : nullptr;
}

// Leaves the freeing to Compact, so a callback that kills its own tween is not destroyed while it
// runs. With complete, the end state is applied before onComplete runs.
void TweenManager::Kill(const TweenHandle& handle, bool complete) {
    Slot* slot = LiveSlot(handle);
    if (!slot) return;
    const uint32_t id = handle.slot();  // callbacks below may overwrite the caller's handle
    // Dead first: a callback below that kills it again, or asks, sees it ended.
    slot->state = SlotState::Dead;
    if (!complete) return;
    JumpToEnd(id);
    RunOnce(slot->onComplete);
}

size_t TweenManager::activeCount() const {
    // Dead slots and slots already given to a sequence can stay in m_active until Compact, so they
    // are filtered out here. A sequence counts as one, whatever it holds.
    return static_cast<size_t>(std::count_if(m_active.begin(), m_active.end(), [this](uint32_t id) {
        const Slot& slot = m_slots[id];
        return slot.state == SlotState::Live && slot.parent == kNoSlot && LinksAlive(slot);
    }));
}

// --- sequences --------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::BuildableSequence(const TweenHandle& sequence) {
    Slot* slot = LiveSlot(sequence);
    if (!slot || slot->kind != SlotKind::Sequence) return nullptr;
    if (slot->started) {
        Log::Warn("Tween sequence: building a sequence that has begun is ignored");
        return nullptr;
    }
    return slot;
}

// Length a child takes on its parent's timeline: 0.5 s with 3 loops takes 1.5 s. An endless child
// counts as one loop, which matches how SeekTo plays it.
double TweenManager::TotalDuration(const Slot& slot) const {
    const int loops = (slot.kind == SlotKind::Delay || slot.loops < 0) ? 1 : slot.loops;
    return slot.duration * loops;
}

namespace {
// RenderSequence stops at the first entry that is not due, so it depends on this order. With
// entries at 0, 1, 1 and 2, a new one at 1 goes just before the 2.
void InsertEntry(std::vector<SequenceEntry>& entries, SequenceEntry entry) {
    // Sorted by start time; entries starting together keep the order they were added in.
    auto at = std::upper_bound(entries.begin(), entries.end(), entry.at,
                               [](double time, const SequenceEntry& e) { return time < e.at; });
    entries.insert(at, std::move(entry));
}
}  // namespace

void TweenManager::AddToSequence(const TweenHandle& sequence, double at, const TweenHandle& child,
                                 bool append) {
    Slot* seq = BuildableSequence(sequence);
    if (!seq) return;
    Slot* added = LiveSlot(child);
    // LiveSlot already refuses a child that belongs to a sequence. A nested sequence cannot be
    // built further either, so two sequences can never contain each other.
    if (!added || added == seq || added->started) {
        Log::Warn("Tween sequence: only a fresh tween, delayed call or sequence can be added");
        return;
    }
    // From here the child's handle is inactive, so its loops and duration can no longer change and
    // the length measured below stays right.
    added->parent = sequence.slot();
    const double start = append ? seq->duration : at;
    // Appending 2 s to an empty sequence gives 2 s; inserting 3 s at 1 then gives max(2, 4) = 4 s,
    // where the next Append starts.
    seq->duration = std::max(seq->duration, start + TotalDuration(*added));
    InsertEntry(seq->entries, SequenceEntry{start, child.slot(), {}, false});
}

void TweenManager::AddCallback(const TweenHandle& sequence, double at, std::function<void()> callback,
                               bool append) {
    Slot* seq = BuildableSequence(sequence);
    if (!seq) return;
    const double start = append ? seq->duration : at;
    // A callback takes no time itself, but one inserted past the end stretches the timeline to
    // reach it. A tween appended after it starts at the same moment and is rendered after it.
    seq->duration = std::max(seq->duration, start);
    InsertEntry(seq->entries, SequenceEntry{start, kNoSlot, std::move(callback), false});
}

// --- the tween step ---------------------------------------------------------------------------

void TweenManager::OnAfterUpdate(const Time& time) {
    const int64_t frame = time.frameCount;
    // Tweens created by callbacks below join m_active but begin next frame.
    const size_t count = m_active.size();
    // Goes by index because a callback may push onto m_active and move its storage.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = m_active[i];
        Slot& slot = m_slots[id];
        if (slot.state != SlotState::Live || slot.parent != kNoSlot || slot.createdFrame == frame) continue;
        if (!LinksAlive(slot)) {
            slot.state = SlotState::Dead;  // its target is gone: touch nothing, complete nothing
            continue;
        }
        const double delta = slot.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
        // A tween that has not begun passes even with no time elapsed, so at time scale 0 it still
        // reads its start value and renders position 0.
        if (slot.started && delta <= 0.0) continue;
        // A top-level slot is its own root, the one asked about by Halted throughout the seek.
        if (SeekTo(id, id, slot.elapsed + delta)) FinishTopLevel(id);
    }
    Compact();
}

// The start value is captured here once and kept across loops, so the relative setting has to be
// made before this.
void TweenManager::Begin(Slot& slot) {
    slot.started = true;
    if (slot.kind == SlotKind::Value) slot.property.Capture(slot.relative);
}

bool TweenManager::SeekTo(uint32_t id, uint32_t root, double position) {
    Slot& slot = m_slots[id];
    if (!slot.started) {
        Begin(slot);
        if (Halted(root)) return false;
    }
    int loops = slot.kind == SlotKind::Delay ? 1 : slot.loops;
    // An endless child would keep its sequence from ever ending, so it plays once.
    if (slot.parent != kNoSlot && loops < 0) loops = 1;
    const double loop = slot.duration;
    slot.elapsed = position;
    // No loop can be measured out of a zero length: the end is rendered once and stands for all
    // the loops. An endless one returns false and renders its end again in each step.
    if (loop <= kEpsilon) {
        Render(id, root, loop);
        return loops > 0 && !Halted(root);
    }
    // When the guard runs out, loopIndex stays behind position and the next step carries on from
    // there: a 1 ms sequence given 100 ms plays 64 loops now and leaves 36.
    for (int guard = 0; guard < kMaxLoopsPerStep; ++guard) {
        const double local = position - slot.loopIndex * loop;
        if (local + kEpsilon < loop) {
            // The slack can put local just below 0: at 1.9999995 with 1 s loops the skip below
            // already counts 2 loops.
            Render(id, root, std::max(local, 0.0));
            return false;
        }
        // The end is rendered before the next loop, so children and callbacks due late in this
        // loop are not lost when Rewind clears their done flags.
        Render(id, root, loop);
        if (Halted(root)) return false;
        if (loops > 0 && slot.loopIndex + 1 >= loops) return true;
        ++slot.loopIndex;
        if (slot.kind == SlotKind::Value) {
            // A value tween has nothing to do per loop: skip whole loops at once.
            const int reached = static_cast<int>(std::floor((position + kEpsilon) / loop));
            // Stops at loops - 1 so that the last loop is still rendered to its end by the next
            // pass, which returns true.
            slot.loopIndex = std::max(slot.loopIndex, loops > 0 ? std::min(reached, loops - 1) : reached);
        }
        Rewind(id);
        if (Halted(root)) return false;
    }
    return false;
}

void TweenManager::Render(uint32_t id, uint32_t root, double local) {
    Slot& slot = m_slots[id];
    switch (slot.kind) {
        case SlotKind::Value:
            // The comparison also keeps a zero duration out of the division, and the last value is
            // exactly 1 without going through the ease.
            slot.property.Apply(local >= slot.duration
                                    ? 1.0f
                                    : Evaluate(slot.ease, static_cast<float>(local / slot.duration)));
            return;
        case SlotKind::Delay:
            // There is no value to write while waiting; the action runs in FinishChild or
            // FinishTopLevel once SeekTo reports the end.
            return;
        case SlotKind::Sequence:
            RenderSequence(id, root, local);
            return;
    }
}

void TweenManager::RenderSequence(uint32_t id, uint32_t root, double local) {
    std::vector<SequenceEntry>& entries = m_slots[id].entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        SequenceEntry& entry = entries[i];
        if (entry.done) continue;
        if (entry.at > local + kEpsilon) break;  // sorted: nothing later has begun either
        if (entry.child == kNoSlot) {
            entry.done = true;
            if (entry.callback) entry.callback();
            if (Halted(root)) return;
            continue;
        }
        if (!LinksAlive(m_slots[entry.child])) {
            entry.done = true;  // its target is gone: skip it, the timeline goes on
            continue;
        }
        // The child gets time relative to its own start: with the timeline at 2.5, an entry at 2
        // is sought to 0.5. Children that overlap are each sought in the same pass.
        const bool finished = SeekTo(entry.child, root, local - entry.at);
        if (Halted(root)) return;
        if (finished) {
            // Set before the callbacks run: if one of them kills the sequence with completion,
            // JumpToEnd passes over this entry and does not complete it twice.
            entry.done = true;
            FinishChild(entry.child, root);
            if (Halted(root)) return;
        }
    }
}

// Puts a slot back to the start of a loop. The started flag stays set, so children replay from the
// start values captured the first time.
void TweenManager::Rewind(uint32_t id) {
    Slot& slot = m_slots[id];
    if (slot.kind == SlotKind::Value) {
        // A child that has not begun has no captured start value to write.
        if (slot.started && LinksAlive(slot)) slot.property.Apply(0.0f);
        return;
    }
    if (slot.kind != SlotKind::Sequence) return;
    // Backwards, so that where children share a value the earliest one's start value wins.
    for (size_t i = slot.entries.size(); i-- > 0;) {
        SequenceEntry& entry = slot.entries[i];
        entry.done = false;
        if (entry.child == kNoSlot) continue;
        Slot& child = m_slots[entry.child];
        // Children count loops from 0 again in each pass of their sequence; the loop index of the
        // looping slot itself belongs to SeekTo.
        child.loopIndex = 0;
        child.elapsed = 0.0;
        Rewind(entry.child);
    }
}

// Moves a slot straight to its end and skips any loops left. Links of the slot passed in are
// checked by the caller: Kill through LiveSlot, and the loop below for children.
void TweenManager::JumpToEnd(uint32_t id) {
    Slot& slot = m_slots[id];
    if (slot.kind == SlotKind::Value) {
        // Captures the start first, since a relative end is measured from it.
        if (!slot.started) Begin(slot);
        slot.property.Apply(1.0f);
        return;
    }
    slot.started = true;
    if (slot.kind != SlotKind::Sequence) return;  // a delayed call's action is dropped
    for (size_t i = 0; i < slot.entries.size(); ++i) {
        SequenceEntry& entry = slot.entries[i];
        if (entry.done) continue;
        entry.done = true;
        if (entry.child == kNoSlot) continue;  // callbacks not reached are dropped
        Slot& child = m_slots[entry.child];
        if (!LinksAlive(child)) continue;
        JumpToEnd(entry.child);
        if (child.onComplete) child.onComplete();
    }
}

void TweenManager::FinishChild(uint32_t id, uint32_t root) {
    Slot& child = m_slots[id];
    if (child.kind == SlotKind::Delay && child.action) {
        child.action();
        if (Halted(root)) return;
    }
    // Called in place, not through RunOnce, because a looping sequence needs it again in its next
    // loop.
    if (child.onComplete) child.onComplete();
}

void TweenManager::FinishTopLevel(uint32_t id) {
    Slot& slot = m_slots[id];
    if (slot.state != SlotState::Live) return;
    if (slot.kind == SlotKind::Delay && slot.action) {
        // The slot is still live here, so the action can kill its own tween. If it does so with
        // completion, Kill has already run onComplete, and the check below prevents a second run.
        slot.action();
        if (slot.state != SlotState::Live) return;  // the action killed it
    }
    // Marked dead before onComplete, so the handle reads inactive inside the callback.
    slot.state = SlotState::Dead;
    RunOnce(slot.onComplete);
}

// --- storage ----------------------------------------------------------------------------------

void TweenManager::Compact() {
    m_toFree.clear();
    size_t kept = 0;
    // Compacts in place: kept never passes the read position, and the survivors keep their order,
    // which is the order they are stepped in.
    for (const uint32_t id : m_active) {
        const Slot& slot = m_slots[id];
        if (slot.parent != kNoSlot) continue;  // owned by a sequence now; freed with it
        if (slot.state == SlotState::Live) {
            m_active[kept++] = id;
        } else {
            m_toFree.push_back(id);
        }
    }
    m_active.resize(kept);
    // Freeing waits for the end of the loop above, because Free clears the parent of a sequence's
    // children: one still listed in m_active would look like a dead top-level slot and be freed
    // twice. Captured objects released here may also create tweens, which push onto m_active.
    for (const uint32_t id : m_toFree) Free(id);
}

void TweenManager::Free(uint32_t id) {
    Slot& slot = m_slots[id];
    for (const SequenceEntry& entry : slot.entries) {
        // Children left m_active when their sequence took them, so this is where their slots are
        // recycled.
        if (entry.child != kNoSlot) Free(entry.child);
    }
    slot.state = SlotState::Free;
    // Makes handles to the old use inactive before the slot can be handed out again.
    ++slot.serial;
    // Captured objects are released after the slot is reset: their destructors may use tweens.
    std::function<void()> onComplete = std::move(slot.onComplete);
    std::function<void()> action = std::move(slot.action);
    TweenProperty property = std::move(slot.property);
    slot.onComplete = nullptr;
    slot.action = nullptr;
    slot.property = TweenProperty();
    slot.kind = SlotKind::Value;
    slot.ease = kDefaultEase;
    slot.started = false;
    slot.relative = false;
    slot.ignoreTimeScale = false;
    slot.loops = 1;
    slot.loopIndex = 0;
    slot.parent = kNoSlot;
    slot.duration = 0.0;
    slot.elapsed = 0.0;
    slot.target.reset();
    slot.link.reset();
    // clear keeps the vector's storage, so a slot that has held a timeline goes to the sequence
    // list. The locals above are destroyed after that, when a tween made by a destructor may
    // already take this slot.
    slot.entries.clear();
    (slot.entries.capacity() > 0 ? m_freeSequences : m_free).push_back(id);
}

}  // namespace engine
