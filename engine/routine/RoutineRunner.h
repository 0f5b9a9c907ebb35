#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Component;

// Owns every running timed sequence of the process and resumes them once per frame, after Update.
// Only the engine and Component use it.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    void Start(Component* owner, Routine routine, int64_t frame);
    void StopAll(const Component* owner);
    void Step(double scaledDelta, double unscaledDelta, int64_t frame);
    size_t runningCount() const;

private:
    struct Entry {
        Component* owner = nullptr;
        Routine::Handle handle;
        int64_t startFrame = 0;
        bool running = false;
        bool stopRequested = false;
    };

    void Resume(size_t index);
    void Finish(Entry& entry);
    void Compact();

    std::vector<Entry> m_entries;
};

}  // namespace engine
