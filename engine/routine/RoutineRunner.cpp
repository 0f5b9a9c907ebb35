/*
 * Runs timed sequences by resuming their coroutines: starting one runs it up to its first wait,
 * and a step subtracts the frame's delta from pending waits and resumes those that are due. A
 * resumed coroutine may start others and so move the vector's storage, which is why entries are
 * reached by index. Finishing or stopping clears an entry's handle without erasing it; Step erases
 * cleared entries after its loop, so indices hold while routines run.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>

namespace engine {
namespace {
// Waits count a frame length that lands a hair short of the wait (float frame lengths) as elapsed.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

RoutineRunner::~RoutineRunner() {
    for (Entry& entry : m_entries) {
        if (entry.handle) entry.handle.destroy();
    }
}

void RoutineRunner::Start(Component* owner, Routine routine, int64_t frame) {
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    m_entries.push_back(Entry{owner, handle, frame, false, false});
    Resume(m_entries.size() - 1);
}

void RoutineRunner::Resume(size_t index) {
    m_entries[index].running = true;
    Routine::Handle handle = m_entries[index].handle;
    handle.resume();
    // The vector may have grown while the routine ran: look the entry up again.
    Entry& entry = m_entries[index];
    entry.running = false;
    // Copied before Finish, because destroying the coroutine frees the promise that holds it.
    std::exception_ptr error = handle.promise().error;
    if (handle.done() || entry.stopRequested) Finish(entry);
    if (error) std::rethrow_exception(error);
}

void RoutineRunner::Finish(Entry& entry) {
    if (entry.handle) entry.handle.destroy();
    entry.handle = {};
    entry.owner = nullptr;
}

void RoutineRunner::StopAll(const Component* owner) {
    for (Entry& entry : m_entries) {
        if (entry.owner != owner || !entry.handle) continue;
        if (entry.running) {
            entry.stopRequested = true;  // a coroutine must not be destroyed while it runs
        } else {
            Finish(entry);
        }
    }
}

void RoutineRunner::Step(double scaledDelta, double unscaledDelta, int64_t frame) {
    // Routines started during the loop land past this count and are left for a later step.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = m_entries[i];
        if (!entry.handle || entry.startFrame == frame) continue;
        auto& promise = entry.handle.promise();
        if (promise.waitKind == Routine::WaitKind::Scaled) promise.remaining -= scaledDelta;
        if (promise.waitKind == Routine::WaitKind::Realtime) promise.remaining -= unscaledDelta;
        // Frame waits resume at once. A 0.5 s wait with 0.25 s frames goes 0.5, 0.25, 0 and
        // resumes on the second step.
        if (promise.waitKind != Routine::WaitKind::Frame && promise.remaining > kWaitEpsilon) continue;
        Resume(i);
    }
    Compact();
}

void RoutineRunner::Compact() {
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.handle; }),
        m_entries.end());
}

size_t RoutineRunner::runningCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return bool(e.handle); }));
}

}  // namespace engine
