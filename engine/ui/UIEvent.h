#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners of a widget event (a click, a toggle's change). Listeners run in the order they
// were added. A listener may add or remove listeners, or destroy the widget, while the event runs:
// the call works on a copy of the list, and a listener removed before its turn is skipped.
template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = uint64_t;

    // Adds a listener; the handle removes just this one.
    Handle AddListener(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{++m_nextHandle, std::move(listener), true});
        m_entries.push_back(entry);
        return entry->handle;
    }
    void RemoveListener(Handle handle) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->handle == handle) {
                (*it)->live = false;
                m_entries.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() {
        for (auto& entry : m_entries) entry->live = false;
        m_entries.clear();
    }
    size_t listenerCount() const { return m_entries.size(); }

    // Calls every listener with the arguments. Called by the widget that owns the event.
    void Invoke(Args... args) const {
        const auto snapshot = m_entries;
        for (const auto& entry : snapshot) {
            if (entry->live) entry->listener(args...);
        }
    }

private:
    struct Entry {
        Handle handle;
        Listener listener;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
    Handle m_nextHandle = 0;
};

}  // namespace engine
