// Canary values planted as the ad SDK key and the attribution app secrets, then whole runs of the
// game: neither may show up in anything the game prints or in any file it leaves in the data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "content/Content.h"
#include "content/MenuContent.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "sdk/attribution/LocalAttribution.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tests/scenarios/LauncherProcess.h"
#include "tools/autoplay/Autoplay.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCanaryKey =
    "CANARYkeyQ7mXv2kLp9nZc4bWh6sJd8fRy3gNt5aQe1uKx0oMz-Bw_Cv7iHl2jPs9rDf4kGm6nVb8cXq1tYw3e";
constexpr int64_t kCanarySecretAndroid[5] = {9, 1928374655, 1564738291, 1777666555, 1222333444};
constexpr int64_t kCanarySecretIOS[5] = {8, 1098765432, 1234509876, 1357913579, 1246802468};

std::string ReadFileBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Every byte of every file under the folder.
std::string FilesUnder(const fs::path& folder) {
    std::string bytes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += ReadFileBytes(entry.path());
    }
    return bytes;
}

// The canaries' own texts: the key, its halves, and each secret number of four or more digits.
std::vector<std::string> CanaryTexts() {
    const std::string key = kCanaryKey;
    std::vector<std::string> texts = {key, key.substr(0, 43), key.substr(43)};
    for (const int64_t* secret : {kCanarySecretAndroid, kCanarySecretIOS}) {
        for (int i = 0; i < 5; ++i) {
            if (secret[i] >= 1000) texts.push_back(std::to_string(secret[i]));
        }
    }
    return texts;
}

void ExpectNoCanary(const std::string& haystack, const char* where) {
    for (const std::string& canary : CanaryTexts()) {
        EXPECT_EQ(haystack.find(canary), std::string::npos) << canary << " found in " << where;
    }
}

void PlantCanaries(nlohmann::json& define) {
    define["maxSdkKey"] = kCanaryKey;
    define["secretAndroid"] = kCanarySecretAndroid;
    define["secretIOS"] = kCanarySecretIOS;
}

// The launcher as a player starts it, on assets whose settings carry the canaries, with the
// attribution at its most talkative: the bot passes the wizard and plays two stages.
TEST(SecretCanary, AFullLauncherRunPrintsAndStoresNeitherTheSdkKeyNorTheAppSecret) {
    engine::TemporaryFolder work{"zephra-canary"};
    const fs::path assets = work.path() / "assets";
    fs::copy(fs::path(ZEPHRA_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const fs::path defineFile = assets / "Tollvane" / "TollvaneDefine.json";
    nlohmann::json define = nlohmann::json::parse(ReadFileBytes(defineFile));
    PlantCanaries(define);
    define["adjust"]["logLevel"] = "verbose";
    std::ofstream(defineFile, std::ios::trunc) << define.dump(2);

    const fs::path data = work.path() / "saves";
    const launchertest::LauncherRun run =
        launchertest::RunLauncher({"--headless", "--autoplay", "--stages", "2", "--data-dir", data.string()},
                                  {"ZEPHRA_ASSETS_DIR=" + assets.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr("app secret set"));  // the secret was in use
    EXPECT_THAT(run.output, testing::HasSubstr("stage 2: clear"));
    ExpectNoCanary(run.output, "the launcher's output");
    const std::string files = FilesUnder(data);
    EXPECT_FALSE(files.empty());
    ExpectNoCanary(files, "the data folder");
}

}  // namespace

namespace flowtest {
namespace {

// The whole game in-process on the local attribution and ad network with the canary settings:
// the wizard, two stages, and every page of the settings menu in between.
class SecretCanaryGame : public GameSceneFixture {
protected:
    SecretCanaryGame() {
        nlohmann::json define = nlohmann::json::parse(
            ReadFileBytes(fs::path(ZEPHRA_SOURCE_DIR) / "assets" / "Tollvane" / "TollvaneDefine.json"));
        PlantCanaries(define);
        define["adjust"]["logLevel"] = "verbose";
        WriteDefine(define);
        resources().Unload(Tollvane::TollvaneDefine::kResourcePath);
        sdk::LocalAttributionOptions attribution;
        attribution.eventLogPath = data.path() / "events.db";
        engine().Provide<sdk::IAttribution>(std::make_unique<sdk::LocalAttribution>(engine(), attribution));
        engine().Provide<sdk::IAdNetwork>(std::make_unique<sdk::LocalAdNetwork>(
            engine(), Tollvane::TollvaneDefine::instance().localAdNetwork()));
    }
    bool PlayStages(int stages) {
        autoplay::Autoplay::Options options;
        options.stages = stages;
        options.onStage = [](const autoplay::StageResult&) {};
        m_bot = &engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
        return RunUntil([this] { return m_bot->done(); }, static_cast<float>(stages) * 140.0f) &&
               m_bot->allCleared();
    }
    void TapIfShown(std::string_view name) {
        if (!Shown(name)) return;
        Tap(name);
        Step(20);
    }

    // A tap on the element of that name inside the shown object named within (pages share names).
    void TapWithin(std::string_view within, std::string_view name) {
        engine::GameObject* parent = FindActive(within);
        engine::GameObject* element = parent ? FindActiveBelow(*parent, name) : nullptr;
        ASSERT_NE(element, nullptr) << within << "/" << name;
        const engine::Vec2 at = ScreenPointOf(*element);
        input().PointerDown(at);
        Step();
        input().PointerUp(at);
        Step(20);
    }

    autoplay::Autoplay* m_bot = nullptr;
};

TEST_F(SecretCanaryGame, TheWizardStagesAndSettingsMenuLogAndStoreNeitherCanary) {
    engine::LogCapture log;
    engine().scenes().LoadSceneNow(content::kLaunchScene);
    ASSERT_TRUE(PlayStages(1));
    // The bot is done at the clear; the result follows, and its Next leads back to the title.
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 5.0f));
    Simulate(1.5f);
    Tap("NextButton");
    ASSERT_TRUE(RunUntil([this] { return Shown("TitleButton"); }, 10.0f));
    Simulate(2.0f);  // the attribution's device id arrives
    Tap("SystemButton");
    ASSERT_TRUE(Shown(content::kRegulationUIManager));
    for (const char* control :
         {"SoundToggle", "VibrationToggle", "PrivacySettingButton", "CopyButton", "OptInToggle",
          "OptInToggle", "BackButton", "LegalButton", "BackButton", "PrivacyPolicyButton"})
        TapIfShown(control);
    if (Shown("CommonSettingsWebViewPage")) TapWithin("CommonSettingsWebViewPage", "CloseButton");
    TapWithin("TopPage", "CloseButton");
    ASSERT_FALSE(Shown(content::kRegulationUIManager));
    ASSERT_TRUE(Shown("TitleButton"));
    ASSERT_TRUE(PlayStages(1));

    const std::string logged = log.Joined();
    EXPECT_THAT(logged, testing::HasSubstr("app secret set"));
    ExpectNoCanary(logged, "the log");
    ExpectNoCanary(FilesUnder(data.path()), "the data folder");
}

}  // namespace
}  // namespace flowtest
