#pragma once

#include <optional>
#include <vector>

#include "sdk/ads/AdTypes.h"

namespace sdk {

// The listener lists and the event queue of an ad network. Events are queued by the network and
// delivered by Deliver() from its frame hook on the main thread; an event queued while listeners
// run (a listener that loads the next ad) waits for the next Deliver(). Listeners may add or remove
// listeners while they run.
class AdEventDispatcher {
public:
    AdListenerId AddInitializedListener(AdInitializedHandler handler);
    AdListenerId AddListener(AdFormat format, AdEventType type, AdEventHandler handler);
    void RemoveListener(AdListenerId id);

    void QueueInitialized(AdSdkConfiguration configuration);
    void Queue(AdEvent event);
    void Deliver();

    bool hasQueued() const { return !m_queue.empty() || m_initialized.has_value(); }

private:
    struct Listener {
        AdListenerId id = 0;
        AdFormat format = AdFormat::Interstitial;
        AdEventType type = AdEventType::Loaded;
        AdEventHandler handler;
    };
    struct InitializedListener {
        AdListenerId id = 0;
        AdInitializedHandler handler;
    };

    bool IsLive(AdListenerId id) const;

    std::vector<Listener> m_listeners;
    std::vector<InitializedListener> m_initializedListeners;
    std::vector<AdEvent> m_queue;
    std::optional<AdSdkConfiguration> m_initialized;
    AdListenerId m_nextId = 1;
};

}  // namespace sdk
