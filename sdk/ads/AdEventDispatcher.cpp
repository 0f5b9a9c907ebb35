/*
 * Holds the listeners and the events waiting for them; Queue() and QueueInitialized() only store,
 * and handlers run from Deliver() alone. Both kinds of listener take their ids from one counter,
 * so an id names a single listener and RemoveListener() can search both lists. Deliver() sends the
 * initialised event first, then the others in the order they were queued.
 */
#include "sdk/ads/AdEventDispatcher.h"

#include <algorithm>
#include <utility>

namespace sdk {

AdListenerId AdEventDispatcher::AddInitializedListener(AdInitializedHandler handler) {
    const AdListenerId id = m_nextId++;
    m_initializedListeners.push_back({id, std::move(handler)});
    return id;
}

AdListenerId AdEventDispatcher::AddListener(AdFormat format, AdEventType type, AdEventHandler handler) {
    const AdListenerId id = m_nextId++;
    m_listeners.push_back({id, format, type, std::move(handler)});
    return id;
}

void AdEventDispatcher::RemoveListener(AdListenerId id) {
    std::erase_if(m_listeners, [id](const Listener& listener) { return listener.id == id; });
    std::erase_if(m_initializedListeners,
                  [id](const InitializedListener& listener) { return listener.id == id; });
}

bool AdEventDispatcher::IsLive(AdListenerId id) const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [id](const Listener& listener) { return listener.id == id; }) ||
           std::any_of(m_initializedListeners.begin(), m_initializedListeners.end(),
                       [id](const InitializedListener& listener) { return listener.id == id; });
}

void AdEventDispatcher::QueueInitialized(AdSdkConfiguration configuration) {
    // One slot, not a queue: a second configuration before Deliver() replaces the first.
    m_initialized = std::move(configuration);
}

void AdEventDispatcher::Queue(AdEvent event) {
    m_queue.push_back(std::move(event));
}

void AdEventDispatcher::Deliver() {
    // Copies, so listeners that subscribe, unsubscribe or queue while they run see a stable walk.
    if (std::optional<AdSdkConfiguration> initialized = std::exchange(m_initialized, std::nullopt)) {
        const std::vector<InitializedListener> listeners = m_initializedListeners;
        for (const InitializedListener& listener : listeners) {
            // The walk is over a copy, so IsLive() looks in the real list and skips a listener
            // that an earlier handler removed. Calling an empty std::function would throw, hence
            // the second test.
            if (IsLive(listener.id) && listener.handler) listener.handler(*initialized);
        }
    }
    const std::vector<AdEvent> events = std::exchange(m_queue, {});
    for (const AdEvent& event : events) {
        // Copied anew for each event, so a listener added while one event is handled already
        // receives the next one of the same batch.
        const std::vector<Listener> listeners = m_listeners;
        for (const Listener& listener : listeners) {
            if (listener.format != event.format || listener.type != event.type) continue;
            if (IsLive(listener.id) && listener.handler) listener.handler(event);
        }
    }
}

}  // namespace sdk
