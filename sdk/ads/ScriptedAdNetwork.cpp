/*
 * Plays an ad network whose answers are dictated by its owner, and records the calls it receives.
 * There are no latencies or random numbers: Load() uses the next scripted result for its format,
 * or waits until FinishLoad() supplies one. A successful answer puts the unit in m_ready, and
 * Show() moves it from there to m_showing. Events are only queued until OnAfterUpdate() delivers
 * them.
 */
#include "sdk/ads/ScriptedAdNetwork.h"

#include <algorithm>

namespace sdk {

// Only the three calls made for one ad unit show their arguments, as in "Load rewarded unit1";
// AddListener gives its bare name although its format is recorded.
std::string ScriptedAdNetwork::Call::Describe() const {
    const bool perUnit = name == "Load" || name == "IsReady" || name == "Show";
    if (!perUnit) return name;
    return name + " " + std::string(ToString(format)) + " " + adUnitId;
}

// Const because IsReady() is const and is recorded too, which requires m_calls to be mutable.
void ScriptedAdNetwork::Record(std::string name, AdFormat format, std::string adUnitId,
                               AdPrivacySignals signals) const {
    m_calls.push_back({std::move(name), format, std::move(adUnitId), signals});
}

AdListenerId ScriptedAdNetwork::AddInitializedListener(AdInitializedHandler handler) {
    Record("AddInitializedListener");
    // Counts subscriptions made; RemoveListener() does not lower it.
    ++m_listenerCount;
    return m_events.AddInitializedListener(std::move(handler));
}

AdListenerId ScriptedAdNetwork::AddListener(AdFormat format, AdEventType type, AdEventHandler handler) {
    Record("AddListener", format);
    ++m_listenerCount;
    return m_events.AddListener(format, type, std::move(handler));
}

void ScriptedAdNetwork::RemoveListener(AdListenerId id) {
    Record("RemoveListener");
    m_events.RemoveListener(id);
}

void ScriptedAdNetwork::SetSdkKey(const std::string& sdkKey) {
    Record("SetSdkKey");
    m_sdkKey = sdkKey;
}

void ScriptedAdNetwork::Initialize() {
    Record("Initialize");
    // With answers switched off, the call is recorded but the network stays uninitialised and
    // sends nothing. Load() and Show() do not test m_initialized.
    if (!m_initializeAnswers || m_initialized) return;
    m_initialized = true;
    m_events.QueueInitialized({"US"});
}

void ScriptedAdNetwork::Queue(AdEventType type, AdFormat format, const std::string& adUnitId, int errorCode) {
    AdEvent event;
    event.type = type;
    event.format = format;
    event.adUnitId = adUnitId;
    event.errorCode = errorCode;
    m_events.Queue(std::move(event));
}

// Zero means success. A failure leaves m_ready alone, so a unit that was ready before stays ready.
void ScriptedAdNetwork::Answer(AdFormat format, const std::string& adUnitId, int errorCode) {
    if (errorCode == 0) {
        m_ready.insert({format, adUnitId});
        Queue(AdEventType::Loaded, format, adUnitId);
    } else {
        Queue(AdEventType::LoadFailed, format, adUnitId, errorCode);
    }
}

void ScriptedAdNetwork::Load(AdFormat format, const std::string& adUnitId, const AdPrivacySignals& signals) {
    Record("Load", format, adUnitId, signals);
    // Results belong to a format, not a unit. After 0 and 204 are queued for rewarded ads, the
    // first rewarded load succeeds, the second fails with 204 and a third waits.
    std::deque<int>& scripted = m_scriptedResults[format];
    if (scripted.empty()) {
        m_pendingLoads[format].push_back(adUnitId);
        return;
    }
    const int errorCode = scripted.front();
    scripted.pop_front();
    Answer(format, adUnitId, errorCode);
}

bool ScriptedAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
    Record("IsReady", format, adUnitId);
    return m_ready.count({format, adUnitId}) > 0;
}

void ScriptedAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    Record("Show", format, adUnitId);
    if (m_showing) return Queue(AdEventType::FailedToDisplay, format, adUnitId, AdErrorCode::kAlreadyShowing);
    // The erase both tests for the ad and uses it up. It follows the test for an ad on screen, so
    // a show refused there keeps the ad ready.
    if (m_ready.erase({format, adUnitId}) == 0) {
        return Queue(AdEventType::FailedToDisplay, format, adUnitId, AdErrorCode::kAdNotReady);
    }
    ShowingAd ad;
    ad.format = format;
    ad.adUnitId = adUnitId;
    m_showing = ad;
    Queue(AdEventType::Displayed, format, adUnitId);
}

void ScriptedAdNetwork::ClickShowing() {
    Record("ClickShowing");
    if (m_showing) Queue(AdEventType::Clicked, m_showing->format, m_showing->adUnitId);
}

void ScriptedAdNetwork::CloseShowing() {
    Record("CloseShowing");
    if (!m_showing) return;
    Queue(AdEventType::Hidden, m_showing->format, m_showing->adUnitId);
    m_showing.reset();
}

void ScriptedAdNetwork::OnAfterUpdate(const engine::Time& /*time*/) {
    m_events.Deliver();
}

// Serves a later Load(); one that is already waiting is answered by FinishLoad() alone.
void ScriptedAdNetwork::QueueLoadResult(AdFormat format, int errorCode) {
    m_scriptedResults[format].push_back(errorCode);
}

// Answers the load of this format that has waited longest, and returns false when none is waiting.
bool ScriptedAdNetwork::FinishLoad(AdFormat format, int errorCode) {
    std::deque<std::string>& pending = m_pendingLoads[format];
    if (pending.empty()) return false;
    // A copy, because pop_front() destroys the string in the queue.
    const std::string adUnitId = pending.front();
    pending.pop_front();
    Answer(format, adUnitId, errorCode);
    return true;
}

// Does nothing unless a rewarded ad is on screen. There is no watch length here, and each call
// queues another reward.
void ScriptedAdNetwork::GrantReward(const AdReward& reward) {
    if (!m_showing || m_showing->format != AdFormat::Rewarded) return;
    m_showing->watchedToEnd = true;
    AdEvent event;
    event.type = AdEventType::ReceivedReward;
    event.format = AdFormat::Rewarded;
    event.adUnitId = m_showing->adUnitId;
    event.reward = reward;
    m_events.Queue(std::move(event));
}

// Passes the event on as it is without touching m_ready or m_showing: a Loaded event sent this way
// does not make IsReady() true.
void ScriptedAdNetwork::Emit(AdEvent event) {
    m_events.Queue(std::move(event));
}

std::vector<std::string> ScriptedAdNetwork::callNames() const {
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const Call& call : m_calls) names.push_back(call.Describe());
    return names;
}

// Compares the bare name, so "Load" counts the loads of both formats and all units, while a text
// from callNames() such as "Load rewarded unit1" matches nothing.
int ScriptedAdNetwork::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.name == name; }));
}

size_t ScriptedAdNetwork::pendingLoads(AdFormat format) const {
    // Uses find() because operator[] would insert an entry and cannot be called in a const method.
    const auto found = m_pendingLoads.find(format);
    return found == m_pendingLoads.end() ? 0 : found->second.size();
}

}  // namespace sdk
