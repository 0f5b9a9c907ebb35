#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"

namespace engine {

// A list of listeners of a widget event (a click, a toggle's change). Listeners run in the order they
// were added. A listener may add or remove listeners while the event runs: one added then waits for
// the next call, one removed before its turn is skipped. Destroying the widget from a listener is
// safe too, as destruction takes effect at the end of the frame. A call allocates nothing.
//
// Each listener has a connection, and runs only while it is connected:
//   button.onClick().Connect(*this, [this] { Hide(); });  // ends with the owner component
//   Connection held = toggle.onValueChanged().Connect(onChange);  // ends with `held`
//   auto handle = button.onClick().AddListener(onClick);  // ends with the event or RemoveListener
template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = uint64_t;

    UIEvent() = default;
    UIEvent(const UIEvent&) = delete;
    UIEvent& operator=(const UIEvent&) = delete;

    // Adds a listener that lasts as long as the event; the handle removes just this one.
    Handle AddListener(Listener listener) {
        Connection own = Connection::Open();
        const ConnectionId link = own.id();
        return Add(link, std::move(own), std::move(listener));
    }
    void RemoveListener(Handle handle) {
        for (const auto& entry : m_entries) {
            if (entry->handle == handle) Remove(*entry);
        }
        Prune();
    }
    // Adds a listener that lasts until the returned connection ends (or the event goes).
    [[nodiscard]] Connection Connect(Listener listener) {
        Connection connection = Connection::Open();
        Add(connection.id(), {}, std::move(listener));
        return connection;
    }
    // Adds a listener that lasts until `owner` is destroyed (or the event goes).
    void Connect(Component& owner, Listener listener) { Add(owner.lifetime(), {}, std::move(listener)); }
    void RemoveAllListeners() {
        for (const auto& entry : m_entries) Remove(*entry);
        Prune();
    }
    size_t listenerCount() const {
        return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                 [](const auto& entry) { return Live(*entry); }));
    }

    // Calls every connected listener with the arguments. Called by the widget that owns the event.
    void Invoke(Args... args) const {
        ++m_dispatching;
        const size_t count = m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            // Entries stay where they are while the call runs; only the list of them may grow.
            const Entry& entry = *m_entries[i];
            if (Live(entry)) entry.listener(args...);
        }
        --m_dispatching;
        Prune();
    }

private:
    struct Entry {
        Handle handle = 0;
        ConnectionId link;
        Connection own;  // for listeners that last as long as the event
        Listener listener;
        bool removed = false;
    };

    static bool Live(const Entry& entry) { return !entry.removed && entry.link.connected(); }

    Handle Add(ConnectionId link, Connection own, Listener listener) {
        Prune();
        m_entries.push_back(
            std::make_unique<Entry>(Entry{++m_nextHandle, link, std::move(own), std::move(listener)}));
        return m_nextHandle;
    }
    static void Remove(Entry& entry) {
        entry.removed = true;
        entry.own.Disconnect();
    }
    // Drops ended listeners, except while a call walks the list.
    void Prune() const {
        if (m_dispatching == 0) std::erase_if(m_entries, [](const auto& entry) { return !Live(*entry); });
    }

    mutable std::vector<std::unique_ptr<Entry>> m_entries;
    mutable int m_dispatching = 0;
    Handle m_nextHandle = 0;
};

}  // namespace engine
