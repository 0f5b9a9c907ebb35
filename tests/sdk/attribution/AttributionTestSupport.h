/*
 * Gives the attribution tests a common configuration, a fixture with its own temporary events.db,
 * and a second way to run the service on a separate engine. Options built by the fixture can go to
 * its own engine through Provide() or to a Launch, and both then work on the same database file.
 * That is how a test plays an earlier run and then a relaunch.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "sdk/attribution/LocalAttribution.h"
#include "tests/kit/SceneFixture.h"
#include "tests/sdk/SdkTestSupport.h"

namespace sdktest {

inline sdk::AttributionConfig TestConfig(
    sdk::AttributionEnvironment environment = sdk::AttributionEnvironment::Sandbox) {
    // With false as the last argument, a Suppress log level falls back to Assert.
    sdk::AttributionConfig config("k7q2zt9w4x1m", environment, false);
    config.SetAppSecret(7, 1438207655, 902341177, 1775120348, 655231094);
    config.SetLogLevel(sdk::AttributionLogLevel::Verbose);
    return config;
}

// One run of the game on its own engine: the attribution service of a launch before or after the
// fixture's own, sharing its events.db.
class Launch {
public:
    explicit Launch(sdk::LocalAttributionOptions options) {
        auto created = std::make_unique<sdk::LocalAttribution>(m_engine, std::move(options));
        m_attribution = created.get();
        m_engine.Provide<sdk::IAttribution>(std::move(created));
    }
    sdk::LocalAttribution& attribution() { return *m_attribution; }
    void Simulate(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.45 s gives 27 frames, 0.05 s gives 3.
        m_engine.RunFrames(static_cast<int>(seconds * 60.0f + 0.5f), 1.0f / 60.0f);
    }

private:
    engine::Engine m_engine;
    sdk::LocalAttribution* m_attribution = nullptr;
};

// The fixture's engine with a LocalAttribution service over a temporary events.db.
class AttributionFixture : public testkit::SceneFixture {
protected:
    std::filesystem::path dbPath() const { return m_dir.path() / "data" / "events.db"; }

    sdk::LocalAttributionOptions Options() const {
        sdk::LocalAttributionOptions options;
        options.eventLogPath = dbPath();
        // A fixed time lets tests compare the time column exactly.
        options.clock = [] { return std::string("2026-03-04T05:06:07.089Z"); };
        return options;
    }

    sdk::LocalAttribution& Provide(sdk::LocalAttributionOptions options) {
        auto created = std::make_unique<sdk::LocalAttribution>(engine(), std::move(options));
        // Bound before the move; the object stays where it is when the engine takes ownership.
        sdk::LocalAttribution& attribution = *created;
        engine().Provide<sdk::IAttribution>(std::move(created));
        return attribution;
    }
    sdk::LocalAttribution& Provide() { return Provide(Options()); }

    std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
        return QueryRows(dbPath(), sql);
    }

private:
    TempDir m_dir;
};

}  // namespace sdktest
