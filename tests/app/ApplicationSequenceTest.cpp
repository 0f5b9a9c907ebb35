/*
 * Launches the splash scene on a test engine and steps it frame by frame until it asks for the
 * game scene. The fixture puts a counting probe under the game scene's name, so the tests can tell
 * the moment of the request without building the real game. The saved settings live in static
 * holders that the launch fills from the preference store, which is why values have to be stored
 * before Launch and checked after the first step. The cases cover the timing, the logo's fade,
 * loading with and without saved values, and a splash that has no logo.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ApplicationSequence.h"
#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "content/Content.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Tollvane::CommonSettingsSaveData;
using Zephra::WorkZephra;
namespace Keys = Tollvane::SaveKeys;

// The launch scene as the game builds it, with a file-backed store in a temporary data folder and
// a probe in place of the game scene.
class ApplicationSequenceTest : public testkit::SceneFixture {
protected:
    // The holders are static and outlive each test, so they are reset on the way in and on the way
    // out. The probe is registered after RegisterAll so that it, not the real builder, stands
    // under the game scene's name.
    ApplicationSequenceTest() {
        CommonSettingsSaveData::Reset();
        WorkZephra::Reset();
        engine().Provide(std::make_unique<engine::PreferenceStore>(m_folder.path()));
        content::RegisterAll(engine());
        engine().scenes().Register(content::kMainGameScene, [this](engine::Scene&) { ++gameScenesBuilt; });
    }
    ~ApplicationSequenceTest() override {
        CommonSettingsSaveData::Reset();
        WorkZephra::Reset();
    }

    engine::PreferenceStore& store() { return engine().Get<engine::PreferenceStore>(); }

    void Launch() { engine().scenes().LoadSceneNow(content::kLaunchScene); }

    // Looks the logo up anew on each call and gives null once the scene has none, so tests assert
    // on it before dereferencing.
    engine::CanvasGroup* logo() {
        engine::GameObject* object = scene().FindByName("BrevilLogo");
        return object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
    }

    int gameScenesBuilt = 0;

private:
    engine::TemporaryFolder m_folder;
};

TEST_F(ApplicationSequenceTest, RequestsTheGameScene216SecondsAfterItsFirstFrame) {
    Launch();
    ASSERT_NE(logo(), nullptr);
    EXPECT_FALSE(logo()->gameObject().activeSelf());
    Step();  // the splash's first frame
    // The load is requested in the first frame that ends 2.16 s or more after the first one.
    const int framesBefore = static_cast<int>(2.16f / kFrame);  // 129 frames: 2.15 s
    Step(framesBefore);
    EXPECT_EQ(scene().name(), content::kLaunchScene);
    EXPECT_EQ(gameScenesBuilt, 0);
    // Frame 130 after the first one ends at about 2.167 s, the first to reach 2.16 s.
    Step();
    EXPECT_EQ(scene().name(), content::kMainGameScene);
    EXPECT_EQ(gameScenesBuilt, 1);
}

TEST_F(ApplicationSequenceTest, FadesTheLogoInAndOut) {
    Launch();
    Step();
    ASSERT_NE(logo(), nullptr);
    EXPECT_TRUE(logo()->gameObject().activeSelf());
    EXPECT_EQ(logo()->alpha(), 0.0f);
    // Counted from the first frame, the samples fall at 0.45, 0.65, 1.15 and 1.9 s, all before the
    // scene changes at 2.16 s and takes the logo with it.
    Simulate(0.45f);  // still hidden
    EXPECT_EQ(logo()->alpha(), 0.0f);
    Simulate(0.2f);  // fading in
    EXPECT_GT(logo()->alpha(), 0.1f);
    EXPECT_LT(logo()->alpha(), 0.99f);
    Simulate(0.5f);  // shown
    EXPECT_EQ(logo()->alpha(), 1.0f);
    Simulate(0.75f);  // fading out
    EXPECT_LT(logo()->alpha(), 1.0f);
    EXPECT_GT(logo()->alpha(), 0.0f);
}

TEST_F(ApplicationSequenceTest, LoadsTheSavedStateAndWritesNothingToTheStore) {
    store().SetInt(WorkZephra::kStageNoKey, 4);
    store().SetInt(Keys::kIsSound, 0);
    store().SetInt(Keys::kCountry, 42);
    store().SetString(Keys::kAdId, "device-1");
    // Saved before the launch, so a write still pending at the end can only come from the launch
    // itself.
    ASSERT_TRUE(store().Save());
    Launch();
    Step();
    EXPECT_EQ(WorkZephra::stageNo(), 4);
    EXPECT_FALSE(CommonSettingsSaveData::s_isSound);
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 42);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "device-1");
    Simulate(2.5f);
    EXPECT_EQ(scene().name(), content::kMainGameScene);
    EXPECT_FALSE(store().hasPendingWrites());
    // This key was left out above: its default is loaded into memory but must not appear in the
    // store.
    EXPECT_FALSE(store().HasKey(Keys::kLatestTermsDate));
    EXPECT_EQ(store().GetInt(WorkZephra::kStageNoKey), 4);
}

TEST_F(ApplicationSequenceTest, FreshInstallLoadsDefaultsAndStillOpensTheGame) {
    Launch();
    Step();
    EXPECT_EQ(WorkZephra::stageNo(), 0);
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 0);
    EXPECT_EQ(CommonSettingsSaveData::s_latestTermsDate, "630822816000000000");
    Simulate(2.2f);
    EXPECT_EQ(scene().name(), content::kMainGameScene);
    EXPECT_FALSE(store().hasPendingWrites());
    for (std::string_view key :
         {Keys::kLatestTermsDate, Keys::kCountry, Keys::kIsSound, Keys::kAdId, WorkZephra::kStageNoKey}) {
        EXPECT_FALSE(store().HasKey(key)) << key;
    }
}

// The scene holds nothing but the sequence with default settings, so the logo lookup has nothing
// to find and the request must still come on the same frame.
TEST_F(ApplicationSequenceTest, SplashWithoutItsLogoKeepsTheTiming) {
    engine().scenes().Register("Bare", [](engine::Scene& bare) {
        bare.CreateGameObject("splash").AddComponent<Tollvane::ApplicationSequence>(
            Tollvane::ApplicationSequence::Settings{});
    });
    engine().scenes().LoadSceneNow("Bare");
    // The first frame plus 129 more, 2.15 s after it: one frame short of the request.
    Step(1 + static_cast<int>(2.16f / kFrame));
    EXPECT_EQ(scene().name(), "Bare");
    Step();
    EXPECT_EQ(scene().name(), content::kMainGameScene);
}

}  // namespace
