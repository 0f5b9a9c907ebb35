// Every screen a player reads, in every language, laid out with the real fonts at 540 x 960: no
// text is cut or shrunk below its minimum, and no text without fitting runs out of its rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/GlossaryDefine.h"
#include "game/flow/MainGameUpdateManager.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/ScreenTour.h"

namespace flowtest {
namespace {

using Tollvane::ShownLanguage;

// Texts meant to run past their box: the long legal bodies and the licences scroll, and the
// privacy id is cut with an ellipsis by design (it is copied, not read).
const std::set<std::string> kMeantToOverflow = {"Body", "LicenseText", "DeviceIdValue"};
// Glyph ink may reach a little past a cell (accents, Arabic hamza), in reference units.
constexpr float kTolerance = 1.0f;

std::shared_ptr<const engine::FontLibrary> RealFonts() {
    static const std::shared_ptr<const engine::FontLibrary> fonts = [] {
        std::string error;
        std::shared_ptr<const engine::FontLibrary> library =
            engine::FontLibrary::Load(engine::FontLibrary::DefaultFaces(), &error);
        if (!library) ADD_FAILURE() << error;
        return library;
    }();
    return fonts;
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* up = object.transform().parent(); up; up = up->parent())
        path = up->gameObject().name() + "/" + path;
    return path;
}

class EveryScreenFitsTest : public GameSceneFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    EveryScreenFitsTest() {
        engine().Get<engine::FontMetricsProvider>().SetShaper(RealFonts());
        ShownLanguage::SetRunLanguage(GetParam());
        ShownLanguage::Apply(engine());
    }
    ~EveryScreenFitsTest() override { ShownLanguage::Reset(); }

    // Takes the steps as a player would, then checks every text on screen.
    void WalkAndCheck(const std::string& steps) {
        SCOPED_TRACE(steps);
        if (!steps.empty()) {
            auto& tour =
                engine().Provide(std::make_unique<autoplay::ScreenTour>(engine(), *autoplay::ScreenTour::Parse(steps)));
            ASSERT_TRUE(RunUntil([&tour] { return tour.done(); }, 120.0f));
            ASSERT_FALSE(tour.failed()) << tour.error();
        }
        ExpectEveryTextFits(steps);
    }

    void ExpectEveryTextFits(const std::string& where) {
        for (engine::GameObject* root : scene().rootObjects()) {
            for (const engine::Text* text : root->GetComponentsInChildren<engine::Text>()) {
                if (!text->isActiveAndEnabled() || text->displayText().empty()) continue;
                if (kMeantToOverflow.count(text->gameObject().name())) continue;
                ++m_checked;
                ExpectFits(*text, where);
            }
        }
    }

    static void ExpectFits(const engine::Text& text, const std::string& where) {
        const engine::TextLayoutResult& layout = text.Layout();
        const std::string what = PathOf(text.gameObject()) + " \"" + text.displayText() + "\" after " + where;
        if (text.fitToBox()) {
            EXPECT_FALSE(layout.truncated) << what;
            EXPECT_GE(layout.fontSize, std::min(text.minFontSize(), text.fontSize()) - 0.01f) << what;
            return;
        }
        const engine::Rect box = text.rectTransform()->rect();
        for (const engine::GlyphBox& glyph : layout.glyphs) {
            if (glyph.codePoint == U' ') continue;
            const bool inside = glyph.box.x >= box.x - kTolerance &&
                                glyph.box.x + glyph.box.width <= box.x + box.width + kTolerance &&
                                glyph.box.y >= box.y - kTolerance &&
                                glyph.box.y + glyph.box.height <= box.y + box.height + kTolerance;
            if (!inside) {
                ADD_FAILURE() << what << ": glyph " << glyph.index << " outside its rectangle";
                return;
            }
        }
    }

    // From the launch to a shown title.
    void Launch() {
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        ASSERT_TRUE(RunUntil([this] { return Shown("TitleButton"); }, 30.0f));
        ExpectEveryTextFits("the launch");
    }

    // From an agreed install to the stage's result, cleared or failed.
    void PlayTo(bool cleared) {
        Agree(frameworktest::Status::OptOut);
        Tollvane::TollvaneDefine::instance();
        LoadGame();
        Simulate(0.2f);
        StartPlay();
        ExpectEveryTextFits("the start of play");
        WorkMainGame::s_caughtNum = 1234;  // counts as long as a player may reach
        WorkMainGame::s_storeNum = 1234;
        (cleared ? MainGameUpdateManager::s_clearGame() : MainGameUpdateManager::s_failedGame())();
        ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 5.0f));
        Simulate(1.5f);  // the count-up and the ad offer
        ExpectEveryTextFits(cleared ? "the clear" : "the failure");
    }

    size_t m_checked = 0;
};

TEST_P(EveryScreenFitsTest, TheWizardInTheUnitedStatesAndTheMenu) {
    Launch();
    for (const char* steps : {
             "TitleButton",
             "UnitedStatesButton,SelectCountryPage/NextButton",
             "wheel:-5@StatePicker,SelectUsStatePage/NextButton",
             "DateFormButton",
             "key:Escape,SelectBirthDayPage/NextButton",
             "TermsOfUseButton",
             "key:Escape,LicensesButton",
             "key:Escape,AndroidLink",
             "key:Escape,AgreeButton",
             "AddendumButton",
             "key:Escape,PrivacyPage_CCPA/DoNotSellButton",
             "key:Escape,PrivacyPage_CCPA/ConfirmButton",
             "SystemButton",
             "AndroidLinkButton",
             "key:Escape,PrivacySettingButton",
             "CopyButton,wait:0.2",
             "key:Escape,LanguageRow",
             "key:Escape,LegalButton",
             "DecreePage/TermsOfUseButton",
             "key:Escape,DecreePage/AddendumButton",
             "key:Escape,DecreePage/LicensesButton",
             "key:Escape,DecreePage/PrivacyPolicyButton",
             "key:Escape,DecreePage/DoNotSellButton",
         }) {
        WalkAndCheck(steps);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(m_checked, 200u) << "the screens' texts were checked";
}

TEST_P(EveryScreenFitsTest, TheWizardElsewhere) {
    Launch();
    for (const char* steps : {
             "TitleButton,OtherCountriesButton,SelectCountryPage/NextButton,AgreeButton",
             "PrivacyPage_Other/PrivacyPolicyButton",
         }) {
        WalkAndCheck(steps);
        if (HasFatalFailure()) return;
    }
}

TEST_P(EveryScreenFitsTest, TheClearResult) {
    PlayTo(true);
}

TEST_P(EveryScreenFitsTest, TheFailedResult) {
    PlayTo(false);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreenFitsTest,
                         ::testing::Range(0, static_cast<int32_t>(ShownLanguage::kLanguageCount)),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(
                                 Tollvane::GlossaryItemEntity::kColumnNames[static_cast<size_t>(info.param)]);
                         });

}  // namespace
}  // namespace flowtest
