/*
 * Reads the settings of the attribution and ad services from JSON, validates them, and starts
 * those services once the terms are agreed. instance() loads the settings once and keeps them; the
 * ad controller, the started flag and the held tutorial event are static state too, which lasts
 * until Reset. InitAdvSDK checks the agreement and the saved advertising status, then starts
 * attribution, the ad controller, both or neither. The tutorial and ad calls make the agreement
 * and status checks again for themselves. The create-user-id and tutorial events set a stored flag
 * once the attribution service has recorded them.
 */
#include "framework/TollvaneDefine.h"

#include <fmt/format.h>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "framework/TollvaneInitAdvMax.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "sdk/attribution/IAttribution.h"
#include "sdk/webview/WebAddress.h"

namespace Tollvane {
namespace {

using Status = CommonSettingsSaveData::AdvertisingStatus;

// The wait between starting attribution and reading its id, which may not be known right after the
// start.
constexpr float kAttributionIdReadDelay = 1.0f;

sdk::AttributionEnvironment ReadEnvironment(const engine::JsonReader& reader) {
    const std::string name = reader.As<std::string>();
    if (name == "sandbox") return sdk::AttributionEnvironment::Sandbox;
    if (name == "production") return sdk::AttributionEnvironment::Production;
    // No return follows, so the function relies on Fail not coming back.
    reader.Fail("expected \"sandbox\" or \"production\"");
}

sdk::AttributionLogLevel ReadLogLevel(const engine::JsonReader& reader) {
    using Level = sdk::AttributionLogLevel;
    static constexpr std::pair<std::string_view, Level> kLevels[] = {
        {"verbose", Level::Verbose},   {"debug", Level::Debug}, {"info", Level::Info},
        {"warn", Level::Warn},         {"error", Level::Error}, {"assert", Level::Assert},
        {"suppress", Level::Suppress},
    };
    const std::string name = reader.As<std::string>();
    for (const auto& [levelName, level] : kLevels) {
        // The match is exact: "info" is accepted, "Info" is not.
        if (name == levelName) return level;
    }
    reader.Fail("expected one of verbose, debug, info, warn, error, assert, suppress");
}

sdk::IAttribution* FindAttribution(engine::Engine* engine) {
    // Null stands for both no engine and no such service, so the callers need only one test.
    return engine ? engine->Find<sdk::IAttribution>() : nullptr;
}

void SaveFlag(std::string_view key) {
    engine::PreferenceStore& store = engine::PreferenceStore::Active();
    store.SetInt(key, 1);
    // Saved at once, so that the flag outlives a process that ends soon after. Otherwise a
    // once-only event could be sent again at the next launch.
    store.Save();
}

void RequireText(std::vector<engine::AssetError>& errors, const std::string& value, std::string field) {
    if (value.empty()) errors.push_back({{}, std::move(field), "must not be empty"});
}

void ValidateSecret(std::vector<engine::AssetError>& errors, const std::vector<int64_t>& secret,
                    std::string field) {
    // The count only: the values themselves never go into a message.
    if (secret.size() != TollvaneDefine::kSecretLength) {
        errors.push_back({{},
                          std::move(field),
                          fmt::format("expected {} numbers (the secret id and four info values), found {}",
                                      TollvaneDefine::kSecretLength, secret.size())});
    }
}

}  // namespace

// --- reading ------------------------------------------------------------------------------------

WebViewSet WebViewSet::FromJson(const engine::JsonReader& reader) {
    // A misspelt key becomes an error here instead of being passed over. A field added to the type
    // must be added to this list as well, or files that contain it are rejected; the same goes for
    // the other readers below.
    reader.RejectUnknownFields({"title", "url"});
    return {reader.Get<std::string>("title"), reader.Get<std::string>("url")};
}

MaxInfo MaxInfo::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"androidReward", "androidInterstitial", "iosReward", "iosInterstitial"});
    MaxInfo info;
    info.androidReward = reader.Get<std::string>("androidReward");
    info.androidInterstitial = reader.Get<std::string>("androidInterstitial");
    info.iosReward = reader.Get<std::string>("iosReward");
    info.iosInterstitial = reader.Get<std::string>("iosInterstitial");
    return info;
}

AttributionSettings AttributionSettings::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"appToken", "environment", "logLevel", "eventBuffering", "sendInBackground",
                                "launchDeferredDeeplink", "collectorUrl"});
    AttributionSettings settings;
    settings.appToken = reader.Get<std::string>("appToken");
    // Reading through Field hands the helper a reader for this one value, so a bad name is
    // reported by that reader.
    settings.environment = ReadEnvironment(reader.Field("environment"));
    settings.logLevel = ReadLogLevel(reader.Field("logLevel"));
    settings.eventBuffering = reader.Get<bool>("eventBuffering");
    settings.sendInBackground = reader.Get<bool>("sendInBackground");
    settings.launchDeferredDeeplink = reader.Get<bool>("launchDeferredDeeplink");
    // The one optional field here. Left out, it becomes an empty string, which Validate accepts.
    settings.collectorUrl = reader.GetOr<std::string>("collectorUrl", "");
    return settings;
}

sdk::AdNetworkConfig ReadLocalAdNetworkConfig(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"initLatency", "loadLatencyMin", "loadLatencyMax", "fillRate",
                                "networkErrorRate", "timeToLive", "rewardedWatchLength", "rewardLabel",
                                "rewardAmount", "countryCode"});
    constexpr float kLongest = 3600.0f;
    // Starts from the defaults of the type. All fields are optional, and one that is left out
    // keeps its default.
    sdk::AdNetworkConfig config;
    auto seconds = [&](std::string_view key, float fallback) {
        // Has is asked first because a missing key should give the fallback. A value that is
        // present must lie between 0 and 3600.
        return reader.Has(key) ? reader.GetInRange<float>(key, 0.0f, kLongest) : fallback;
    };
    auto share = [&](std::string_view key, float fallback) {
        // Shares are fractions, not percentages: one in four is written 0.25, and 25 is out of
        // range.
        return reader.Has(key) ? reader.GetInRange<float>(key, 0.0f, 1.0f) : fallback;
    };
    config.initLatency = seconds("initLatency", config.initLatency);
    config.loadLatencyMin = seconds("loadLatencyMin", config.loadLatencyMin);
    config.loadLatencyMax = seconds("loadLatencyMax", config.loadLatencyMax);
    // Compared after the defaults are filled in, so a file that gives only one of the two is
    // checked against the default of the other. Equal values pass; a minimum of 2 with a maximum
    // of 1 fails.
    if (config.loadLatencyMax < config.loadLatencyMin) {
        reader.Field("loadLatencyMax").Fail("must not be less than loadLatencyMin");
    }
    config.fillRate = share("fillRate", config.fillRate);
    config.networkErrorRate = share("networkErrorRate", config.networkErrorRate);
    config.timeToLive = seconds("timeToLive", config.timeToLive);
    config.rewardedWatchLength = seconds("rewardedWatchLength", config.rewardedWatchLength);
    config.reward.label = reader.GetOr<std::string>("rewardLabel", config.reward.label);
    config.reward.amount = reader.Has("rewardAmount") ? reader.GetInRange<int>("rewardAmount", 0, 1'000'000)
                                                      : config.reward.amount;
    config.countryCode = reader.GetOr<std::string>("countryCode", config.countryCode);
    return config;
}

TollvaneDefine TollvaneDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"title", "bundleName", "agreementTermsNo", "adjust", "launch", "createUserId",
                                "tutorialComp", "universalLinkName", "secretAndroid", "secretIOS", "maxInfo",
                                "maxSdkKey", "localAdNetwork", "webviewInfo", "inquiryUrl"});
    TollvaneDefine define;
    define.m_title = reader.Get<std::string>("title");
    define.m_bundleName = reader.Get<std::string>("bundleName");
    define.m_agreementTermsNo = reader.Get<int32_t>("agreementTermsNo");
    define.m_adjust = reader.Get<AttributionSettings>("adjust");
    define.m_launch = reader.Get<std::string>("launch");
    define.m_createUserId = reader.Get<std::string>("createUserId");
    define.m_tutorialComp = reader.Get<std::string>("tutorialComp");
    define.m_universalLinkName = reader.Get<std::string>("universalLinkName");
    define.m_secretAndroid = reader.Get<std::vector<int64_t>>("secretAndroid");
    define.m_secretIOS = reader.Get<std::vector<int64_t>>("secretIOS");
    define.m_maxInfo = reader.Get<MaxInfo>("maxInfo");
    define.m_maxSdkKey = reader.Get<std::string>("maxSdkKey");
    // Without this section the member keeps what the constructor gave it.
    if (reader.Has("localAdNetwork"))
        define.m_localAdNetwork = ReadLocalAdNetworkConfig(reader.Field("localAdNetwork"));
    define.m_webviewInfo = reader.Get<std::vector<WebViewSet>>("webviewInfo");
    // May be missing as far as reading goes, but Validate tests it as a web address whether it was
    // given or not.
    define.m_inquiryUrl = reader.GetOr<std::string>("inquiryUrl", "");
    return define;
}

std::vector<engine::AssetError> TollvaneDefine::Validate(const TollvaneDefine& define) {
    // Errors are collected rather than stopping at the first, so one run shows all that has to be
    // corrected.
    std::vector<engine::AssetError> errors;
    if (define.m_agreementTermsNo < 1) {
        errors.push_back(
            {{}, "agreementTermsNo", "must be 1 or more (0 would count every new user as agreed)"});
    }
    RequireText(errors, define.m_adjust.appToken, "adjust.appToken");
    if (!define.m_adjust.collectorUrl.empty() && !sdk::IsWebAddress(define.m_adjust.collectorUrl)) {
        errors.push_back({{}, "adjust.collectorUrl", "expected an http or https address, or nothing"});
    }
    RequireText(errors, define.m_launch, "launch");
    RequireText(errors, define.m_createUserId, "createUserId");
    RequireText(errors, define.m_tutorialComp, "tutorialComp");
    ValidateSecret(errors, define.m_secretAndroid, "secretAndroid");
    ValidateSecret(errors, define.m_secretIOS, "secretIOS");
    // Only the Android ids must have text. The iOS ids must be present in the JSON but may be
    // empty.
    RequireText(errors, define.m_maxInfo.androidReward, "maxInfo.androidReward");
    RequireText(errors, define.m_maxInfo.androidInterstitial, "maxInfo.androidInterstitial");
    if (!sdk::LocalAdNetwork::IsWellFormedSdkKey(define.m_maxSdkKey)) {
        errors.push_back({{}, "maxSdkKey", "expected 86 characters of letters, digits, '-' and '_'"});
    }
    constexpr size_t kPages = static_cast<size_t>(WebViewPageInfo::Max);
    // GetWebViewInfo uses the enum value as the index into this list, so the order of the pages
    // matters as much as their number, and this test cannot see a wrong order.
    if (define.m_webviewInfo.size() != kPages) {
        errors.push_back({{},
                          "webviewInfo",
                          fmt::format("expected {} pages (privacy policy, do not sell, Android advertising), "
                                      "found {}",
                                      kPages, define.m_webviewInfo.size())});
    }
    // Goes over the pages that are there even when their number is wrong, so both kinds of error
    // show in one run.
    for (size_t i = 0; i < define.m_webviewInfo.size(); ++i) {
        const WebViewSet& page = define.m_webviewInfo[i];
        RequireText(errors, page.title, fmt::format("webviewInfo[{}].title", i));
        if (!sdk::IsWebAddress(page.url)) {
            errors.push_back(
                {{}, fmt::format("webviewInfo[{}].url", i), "expected an http or https address"});
        }
    }
    if (!sdk::IsWebAddress(define.m_inquiryUrl))
        errors.push_back({{}, "inquiryUrl", "expected an http or https address"});
    return errors;
}

// --- the cached instance and the process state --------------------------------------------------

const TollvaneDefine& TollvaneDefine::instance() {
    engine::Engine* active = engine::Engine::Active();
    // Loaded at the first call that finds an active engine, then kept. The reference handed out
    // should not be held across Reset, which lets go of the instance.
    if (!s_instance && active)
        s_instance = active->Get<engine::Resources>().Load<TollvaneDefine>(kResourcePath);
    if (s_instance) return *s_instance;
    // The fallback is not stored in s_instance, so a call made before there is an engine does not
    // keep a later one from loading the real settings.
    static const TollvaneDefine kDesignerDefaults;
    return kDesignerDefaults;
}

void TollvaneDefine::Reset() {
    // The controller's object is destroyed first, while s_max still leads to it. Clearing the
    // flags afterwards lets InitAdvSDK start everything again; the flags in the preferences are
    // not touched.
    if (TollvaneInitAdvMax* controller = s_max.get()) controller->scene().Destroy(controller->gameObject());
    s_max.reset();
    s_instance.reset();
    s_isAdvInit = false;
    s_isTutorialCompHeld = false;
}

TollvaneInitAdvMax* TollvaneDefine::max() {
    engine::Engine* active = engine::Engine::Active();
    if (!active) return nullptr;
    // A controller that belongs to another engine is not reused; a new one is made for the active
    // engine.
    if (s_max && &s_max->engine() == active) return s_max.get();
    // Made in the persistent scene, so that the controller and the calls linked to it outlast a
    // scene load.
    engine::GameObject& holder = active->scenes().persistent().CreateGameObject("TollvaneInitAdvMax");
    s_max = &holder.AddComponent<TollvaneInitAdvMax>();
    return s_max.get();
}

const WebViewSet& TollvaneDefine::GetWebViewInfo(WebViewPageInfo no) const {
    const auto index = static_cast<size_t>(no);
    // One comparison covers both ends: a negative number turns into a very large size_t and fails
    // it too.
    if (index < m_webviewInfo.size()) return m_webviewInfo[index];
    engine::Log::Error("TollvaneDefine: no web page number {}", static_cast<int32_t>(no));
    // Static, because the method returns a reference that must stay valid after the call.
    static const WebViewSet kNoPage;
    return kNoPage;
}

std::vector<std::string> TollvaneDefine::WebPageAddresses() const {
    std::vector<std::string> addresses;
    for (const WebViewSet& page : m_webviewInfo) {
        // Pages without an address are left out, so positions in the result need not match the
        // page numbers.
        if (!page.url.empty()) addresses.push_back(page.url);
    }
    return addresses;
}

bool TollvaneDefine::IsApproval() const {
    // Raising the number in the settings asks for agreement again: a user who agreed to terms 1
    // passes while the settings say 1, but not once they say 2.
    return CommonSettingsSaveData::s_agreementTermsNo >= m_agreementTermsNo;
}

// --- start-up -----------------------------------------------------------------------------------

void TollvaneDefine::InitAdvSDK() const {
    // This way out leaves s_isAdvInit off, so the method can be called again once the terms are
    // agreed.
    if (!IsApproval()) {
        engine::Log::Info("TollvaneDefine: attribution and ads wait until the terms are agreed");
        return;
    }
    if (s_isAdvInit) {
        // A second start would track the launch event twice.
        engine::Log::Info("TollvaneDefine: attribution and ads are already started");
        return;
    }
    engine::Engine* active = engine::Engine::Active();
    if (sdk::IAttribution* attribution = FindAttribution(active)) {
        // The answer is only logged. What gets started below depends on the saved advertising
        // status alone.
        attribution->RequestTrackingAuthorization(
            [](int status) { engine::Log::Info("ios Att:{}", status); });
    }
    const Status status = CommonSettingsSaveData::s_advertisingStatus;
    // OptIn starts attribution and ads, OptOut ads only, and any other status neither.
    if (status == Status::OptIn) StartAttribution();
    if (status == Status::OptIn || status == Status::OptOut) {
        if (TollvaneInitAdvMax* controller = max()) controller->Init();
    }
    // Set whatever the status was, so a status changed later in the same run has no effect here
    // until Reset or the next launch.
    s_isAdvInit = true;
}

sdk::AttributionConfig TollvaneDefine::CreateAttributionConfig() const {
    // The constructor is told whether the Suppress level may be used, so this comes from the same
    // setting that SetLogLevel gets below.
    const bool allowSuppress = m_adjust.logLevel == sdk::AttributionLogLevel::Suppress;
    sdk::AttributionConfig config(m_adjust.appToken, m_adjust.environment, allowSuppress);
    // Keeps the indexing in range. With a wrong length the error is logged and the config is
    // returned without a secret, so attribution can still start.
    if (m_secretAndroid.size() == kSecretLength) {
        config.SetAppSecret(m_secretAndroid[0], m_secretAndroid[1], m_secretAndroid[2], m_secretAndroid[3],
                            m_secretAndroid[4]);
    } else {
        engine::Log::Error("TollvaneDefine: the Android app secret is not {} numbers; it is not set",
                           kSecretLength);
    }
    config.SetLogLevel(m_adjust.logLevel);
    config.SetSendInBackground(m_adjust.sendInBackground);
    config.SetEventBufferingEnabled(m_adjust.eventBuffering);
    config.SetLaunchDeferredDeeplink(m_adjust.launchDeferredDeeplink);
    config.SetCollectorUrl(m_adjust.collectorUrl);
    return config;
}

void TollvaneDefine::StartAttribution() const {
    sdk::IAttribution* attribution = FindAttribution(engine::Engine::Active());
    if (!attribution) {
        engine::Log::Error("TollvaneDefine: no attribution service; attribution is not started");
        return;
    }
    // Start has to come before the events: AdjustTutorialComp likewise holds its event back until
    // the service reports that it is started.
    attribution->Start(CreateAttributionConfig());
    engine::Log::Info("TollvaneDefine: attribution started");
    // Sent at each start of attribution, with no stored flag. InitAdvSDK lets that happen once per
    // run.
    if (attribution->TrackEvent(m_launch)) {
        engine::Log::Info("TollvaneDefine: launch event tracked ({})", m_launch);
    } else {
        engine::Log::Warn("TollvaneDefine: launch event not recorded yet ({})", m_launch);
    }
    if (!CommonSettingsSaveData::s_isCreateUserId) {
        // The once-only flag is stored only when the event is durably recorded: an event lost with
        // the process is sent again at the next launch.
        if (attribution->TrackEvent(m_createUserId, &MarkCreateUserIdSent)) {
            engine::Log::Info("TollvaneDefine: create-user-id event tracked ({})", m_createUserId);
            MarkCreateUserIdSent();
        } else {
            engine::Log::Warn("TollvaneDefine: create-user-id event not recorded yet ({})", m_createUserId);
        }
    }
    if (TollvaneInitAdvMax* controller = max()) ScheduleAttributionIdRead(*controller);
}

void TollvaneDefine::ScheduleAttributionIdRead(TollvaneInitAdvMax& controller) {
    // Owned by the persistent controller object and on unscaled time: neither a scene load nor the
    // settings menu's time scale 0 stops it.
    engine::Engine& owner = controller.engine();
    // The call sits in the tween manager of the engine it captures, so it reads the id from that
    // engine, whichever one is active by then. The link ties it to the controller's object, which
    // Reset destroys.
    owner.Get<engine::TweenManager>()
        .DelayedCall(kAttributionIdReadDelay, [&owner] { ReadAttributionId(owner); })
        .SetIgnoreTimeScale()
        .SetLink(controller.gameObject());
}

void TollvaneDefine::ReadAttributionId(engine::Engine& engine) {
    // An id that is already known is kept and not replaced by what the service reports now.
    if (!CommonSettingsSaveData::s_adId.empty()) return;
    sdk::IAttribution* attribution = FindAttribution(&engine);
    if (!attribution) return;
    const std::string adid = attribution->adid();
    // No further read is scheduled here; the next attempt comes with the next start of
    // attribution.
    if (adid.empty()) {
        engine::Log::Info("TollvaneDefine: attribution id not known yet");
        return;
    }
    // The static value serves this run, and the stored one carries the id over to later launches.
    CommonSettingsSaveData::s_adId = adid;
    engine::PreferenceStore& store = engine::PreferenceStore::Active();
    store.SetString(SaveKeys::kAdId, adid);
    store.Save();
    engine::Log::Info("TollvaneDefine: attribution id {}", adid);
}

void TollvaneDefine::AdjustTutorialComp() const {
    // Attribution is started for OptIn only, so with any other status there is nothing to send the
    // event to. s_isTutorialComp is not tested here, so call this only while that flag is off.
    if (!IsApproval() || CommonSettingsSaveData::s_advertisingStatus != Status::OptIn) return;
    sdk::IAttribution* attribution = FindAttribution(engine::Engine::Active());
    if (!attribution || !attribution->isStarted()) {
        // Tracking now would drop the event; the flag stays off so a later launch sends it.
        engine::Log::Info("TollvaneDefine: tutorial-complete event waits until attribution is started");
        return;
    }
    if (s_isTutorialCompHeld) return;  // already waiting to be written in this run
    if (attribution->TrackEvent(m_tutorialComp, &MarkTutorialCompSent)) {
        engine::Log::Info("TollvaneDefine: tutorial-complete event tracked ({})", m_tutorialComp);
        MarkTutorialCompSent();
    } else {
        engine::Log::Warn("TollvaneDefine: tutorial-complete event not recorded yet ({})", m_tutorialComp);
        // Further calls now return early, so the event is not handed over twice while it waits.
        // MarkTutorialCompSent and Reset clear this.
        s_isTutorialCompHeld = true;
    }
}

void TollvaneDefine::MarkCreateUserIdSent() {
    engine::Log::Info("TollvaneDefine: create-user-id event recorded");
    // Sets the static value for this run and the preference for later ones. StartAttribution tests
    // the static value. A repeated call leaves the same state.
    CommonSettingsSaveData::s_isCreateUserId = true;
    SaveFlag(SaveKeys::kIsCreateUserId);
}

void TollvaneDefine::MarkTutorialCompSent() {
    engine::Log::Info("TollvaneDefine: tutorial-complete event recorded");
    // The event is no longer waiting, whether it was recorded at once or by the later callback.
    s_isTutorialCompHeld = false;
    CommonSettingsSaveData::s_isTutorialComp = true;
    SaveFlag(SaveKeys::kIsTutorialComp);
}

void TollvaneDefine::AdReward() const {
    // Unlike the start in InitAdvSDK, which names OptIn and OptOut, this test turns away only
    // Disallowed.
    if (!IsApproval() || CommonSettingsSaveData::s_advertisingStatus == Status::Disallowed) return;
    // callbackAdReward() returns the callback and the second pair of brackets runs it. Without an
    // active engine max() gives null and nothing happens.
    if (TollvaneInitAdvMax* controller = max()) controller->callbackAdReward()();
}

void TollvaneDefine::AdInterstitial() const {
    // The same conditions as for the reward ad; a change to one test most likely belongs in the
    // other too.
    if (!IsApproval() || CommonSettingsSaveData::s_advertisingStatus == Status::Disallowed) return;
    if (TollvaneInitAdvMax* controller = max()) controller->callbackAdInterstitial()();
}

}  // namespace Tollvane
