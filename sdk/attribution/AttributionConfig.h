#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

enum class AttributionEnvironment { Sandbox, Production };

// The attribution SDK's own log lines, from the most to the least talkative. Suppress (no lines at
// all) is honoured only when the configuration was created with allowSuppressLogLevel; otherwise it
// falls back to Assert.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

std::string_view ToString(AttributionEnvironment environment);

// The app secret: a secret id and four info values. Held in memory only, for as long as the
// configuration lives: it has no text form, is never logged, shown, sent or stored, and compares
// only as a whole.
class AppSecret {
public:
    AppSecret() = default;
    AppSecret(int64_t secretId, int64_t info1, int64_t info2, int64_t info3, int64_t info4);

    // False for the designer default of five zeros.
    bool isSet() const;

    friend bool operator==(const AppSecret&, const AppSecret&) = default;

private:
    int64_t m_secretId = 0;
    std::array<int64_t, 4> m_info{};
};

// What Start is given: built from the app token, the environment and the allow-suppress flag,
// then completed with the setters.
class AttributionConfig {
public:
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel);

    void SetAppSecret(int64_t secretId, int64_t info1, int64_t info2, int64_t info3, int64_t info4);
    void SetLogLevel(AttributionLogLevel level) { m_logLevel = level; }
    void SetSendInBackground(bool enabled) { m_sendInBackground = enabled; }
    // Buffered events are uploaded in batches at an interval instead of as soon as they happen.
    void SetEventBufferingEnabled(bool enabled) { m_eventBuffering = enabled; }
    void SetLaunchDeferredDeeplink(bool enabled) { m_launchDeferredDeeplink = enabled; }
    // The collector the uploader sends the event log to (http or https); empty: no upload.
    void SetCollectorUrl(std::string url) { m_collectorUrl = std::move(url); }

    const std::string& appToken() const { return m_appToken; }
    AttributionEnvironment environment() const { return m_environment; }
    bool allowSuppressLogLevel() const { return m_allowSuppressLogLevel; }
    const AppSecret& appSecret() const { return m_appSecret; }
    AttributionLogLevel logLevel() const { return m_logLevel; }
    // The level in force: Suppress only when allowed, else Assert.
    AttributionLogLevel effectiveLogLevel() const;
    bool sendInBackground() const { return m_sendInBackground; }
    bool eventBuffering() const { return m_eventBuffering; }
    bool launchDeferredDeeplink() const { return m_launchDeferredDeeplink; }
    const std::string& collectorUrl() const { return m_collectorUrl; }

private:
    std::string m_appToken;
    AttributionEnvironment m_environment;
    bool m_allowSuppressLogLevel;
    AppSecret m_appSecret;
    AttributionLogLevel m_logLevel = AttributionLogLevel::Info;
    bool m_sendInBackground = false;
    bool m_eventBuffering = false;
    bool m_launchDeferredDeeplink = true;
    std::string m_collectorUrl;
};

}  // namespace sdk
