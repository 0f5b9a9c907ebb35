/*
 * Stores the settings attribution is started with and works out two answers from them: whether an
 * app secret was given and which log level is in force. The level is resolved when read, not when
 * set.
 */
#include "sdk/attribution/AttributionConfig.h"

#include <algorithm>

namespace sdk {

std::string_view ToString(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

AppSecret::AppSecret(int64_t secretId, int64_t info1, int64_t info2, int64_t info3, int64_t info4)
    : m_secretId(secretId), m_info{info1, info2, info3, info4} {}

// One non-zero number is enough: id 0 with info1 = 5 counts as set.
bool AppSecret::isSet() const {
    return m_secretId != 0 || std::any_of(m_info.begin(), m_info.end(), [](int64_t v) { return v != 0; });
}

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment,
                                     bool allowSuppressLogLevel)
    : m_appToken(std::move(appToken)),
      m_environment(environment),
      m_allowSuppressLogLevel(allowSuppressLogLevel) {}

void AttributionConfig::SetAppSecret(int64_t secretId, int64_t info1, int64_t info2, int64_t info3,
                                     int64_t info4) {
    m_appSecret = AppSecret(secretId, info1, info2, info3, info4);
}

AttributionLogLevel AttributionConfig::effectiveLogLevel() const {
    // m_logLevel keeps the request, so logLevel() still returns Suppress when this returns Assert.
    if (m_logLevel == AttributionLogLevel::Suppress && !m_allowSuppressLogLevel) {
        return AttributionLogLevel::Assert;
    }
    return m_logLevel;
}

}  // namespace sdk
