// Every screen a player reads, in every language, laid out with the real fonts at 540 x 960: no
// text is cut or shrunk below its minimum, and no text without fitting runs out of its rectangle.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/GlossaryDefine.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "game/flow/MainGameUpdateManager.h"
#include "tests/engine/text/TextFonts.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/ScreenTour.h"

namespace flowtest {
namespace {

using Tollvane::ShownLanguage;

// Texts meant to be cut: the privacy id ends with an ellipsis when it is longer than its row (it
// is copied, not read). The long legal bodies scroll: their rectangles grow with their text, so
// they are checked like any other.
const std::set<std::string> kMeantToOverflow = {"AdjustIdText"};
// Glyph ink may reach a little past a cell (accents, Arabic hamza), in reference units.
constexpr float kTolerance = 1.0f;

// The faces load on the first call only, and each later test in the process shares the same
// library, which spares a reload for every language and page.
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

// Walks up the parents and puts each name in front, so a failure message reads from the root down,
// in the form "Root/Page/Label".
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* up = object.transform().parent(); up; up = up->parent())
        path = up->gameObject().name() + "/" + path;
    return path;
}

// Base of both suites below. The constructor fixes the language and the fonts before any scene is
// loaded; a test then reaches a screen with Launch and Take, or with PlayTo, and the checks read
// the laid-out texts from the live scene.
class ScreenFitFixture : public GameSceneFixture {
protected:
    explicit ScreenFitFixture(int32_t language) {
        // The game's own labels too, not their English stand-in.
        std::filesystem::copy_file(testkit::GameAssetsFolder() / "Tollvane" / "GameLabelDefine.json",
                                   resources().Root() / "Tollvane" / "GameLabelDefine.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // Must follow the copy: whatever was loaded from the folder earlier is dropped, so that
        // the next load reads the labels just put there.
        resources().UnloadAll();
        engine().Get<engine::FontMetricsProvider>().SetShaper(RealFonts());
        // The language is chosen first and then applied to the engine, both before a test loads
        // its scene, so the screens are built in that language from the start.
        ShownLanguage::SetRunLanguage(language);
        ShownLanguage::Apply(engine());
    }
    // The shown language is static state that outlives the fixture. Without the reset it would
    // carry over into the next test of the same process.
    ~ScreenFitFixture() override { ShownLanguage::Reset(); }

    // Takes the steps as a player would.
    void Take(const std::string& steps) {
        // The engine takes ownership of the tour, and the reference stays in use while the loop
        // below runs. The steps have to parse, since the result is dereferenced at once.
        auto& tour = engine().Provide(
            std::make_unique<autoplay::ScreenTour>(engine(), *autoplay::ScreenTour::Parse(steps)));
        ASSERT_TRUE(RunUntil([&tour] { return tour.done(); }, 120.0f));
        ASSERT_FALSE(tour.failed()) << tour.error();
    }
    // Takes the steps, then checks every text on screen.
    void WalkAndCheck(const std::string& steps) {
        SCOPED_TRACE(steps);
        Take(steps);
        // An ASSERT inside Take leaves Take only, not its caller. This check keeps a walk that
        // stopped halfway from having the wrong screen measured.
        if (!HasFatalFailure()) ExpectEveryTextFits(steps);
    }

    void ExpectEveryTextFits(const std::string& where) {
        for (engine::GameObject* root : scene().rootObjects()) {
            for (const engine::Text* text : root->GetComponentsInChildren<engine::Text>()) {
                // Hidden and empty texts are passed over before the count goes up, so m_checked
                // holds only texts that were really measured.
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
        // A fitted text has already had its size chosen for its rectangle, so what can go wrong is
        // lost text or too small a size. Its glyphs are not compared with the box; that check is
        // for texts of fixed size.
        if (text.fitToBox()) {
            EXPECT_FALSE(layout.truncated) << what;
            // The floor is the smaller of the two sizes, because a text may be set smaller than
            // its own minimum: with a minimum of 20 and a size of 16, anything from 15.99 up
            // passes. The 0.01 absorbs float rounding.
            EXPECT_GE(layout.fontSize, std::min(text.minFontSize(), text.fontSize()) - 0.01f) << what;
            return;
        }
        const engine::Rect box = text.rectTransform()->rect();
        for (const engine::GlyphBox& glyph : layout.glyphs) {
            // A space draws nothing, so one that hangs past the edge at the end of a line does no
            // harm.
            if (glyph.codePoint == U' ') continue;
            // All four edges get the tolerance. In a box from -100 to 100, a glyph that ends at
            // 100.9 passes and one that ends at 101.2 fails.
            const bool inside = glyph.box.x >= box.x - kTolerance &&
                                glyph.box.x + glyph.box.width <= box.x + box.width + kTolerance &&
                                glyph.box.y >= box.y - kTolerance &&
                                glyph.box.y + glyph.box.height <= box.y + box.height + kTolerance;
            if (!inside) {
                ADD_FAILURE() << what << ": glyph " << glyph.index << " outside its rectangle";
                // One failure per text is enough; going on would report every further glyph of the
                // same overflow.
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
        // Goes straight to the game with the agreement already given, so neither the splash nor
        // the wizard is walked here.
        Agree(frameworktest::Status::OptOut);
        Tollvane::TollvaneDefine::instance();
        LoadGame();
        Simulate(0.2f);
        StartPlay();
        ExpectEveryTextFits("the start of play");
        // Written after play has started and just before the ending is triggered, so the result
        // shows these numbers and not what a real flight would have gathered.
        WorkMainGame::s_caughtNum = 88;  // two digits, as the most crowded stages give
        WorkMainGame::s_storeNum = 88;
        (cleared ? MainGameUpdateManager::s_clearGame() : MainGameUpdateManager::s_failedGame())();
        ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 5.0f));
        // The button appears before the result has settled. Measuring at once would catch the
        // counts at a passing value.
        Simulate(1.5f);  // the count-up and the ad offer
        for (const char* shown : {"StageNo", "ScoreText", "CaughtText", "BestText"})
            EXPECT_TRUE(Shown(shown)) << shown;
        // Comparing with the flag checks both ways: the button must be there after a clear and
        // must be absent after a failure.
        EXPECT_EQ(Shown("AdButton"), cleared) << "the ad is offered after a clear only";
        ExpectEveryTextFits(cleared ? "the clear" : "the failure");
        ExpectTheCountsOnTheirCard();
    }

    // The counts stay on their card, and read in order: from the right in a right-to-left language.
    void ExpectTheCountsOnTheirCard() {
        // The card is measured by its whole rectangle, the counts by their glyphs. The elements
        // are dereferenced unchecked, so the result has to be on screen, which PlayTo waits for.
        const auto card = InkSpan(*FindActive("ScoreCard"), true);
        const auto score = InkSpan(*FindActive("ScoreText"));
        const auto caught = InkSpan(*FindActive("CaughtText"));
        for (const char* name : {"ScoreText", "CaughtText", "BestText"}) {
            const auto ink = InkSpan(*FindActive(name));
            EXPECT_GE(ink.first, card.first) << name;
            EXPECT_LE(ink.second, card.second) << name;
        }
        // Arabic is the one language handled here as right to left; another such language would
        // have to be added to this condition.
        const bool fromTheRight = ShownLanguage::Tag(ShownLanguage::Current()) == "ar";
        if (fromTheRight) {
            // With the score at 300 to 380 and the caught count at 150 to 210, 300 is greater than
            // 210 and the order holds. BestText is held to the card only, not to an order.
            EXPECT_GT(score.first, caught.second) << "the score is read first, at the right";
        } else {
            EXPECT_LT(score.second, caught.first) << "the score is read first, at the left";
        }
    }
    // The horizontal extent in world space of an element's glyphs (or, for a box, its rectangle).
    static std::pair<float, float> InkSpan(const engine::GameObject& element, bool whole = false) {
        const auto* rect = element.GetComponent<engine::RectTransform>();
        const auto corners = rect->WorldCorners();
        const engine::Rect local = rect->rect();
        // Maps a local x linearly between the left and right corners. With a local rectangle from
        // -50, 100 wide, and world corners at 200 and 400, x = -25 gives 200 + 0.25 * 200 = 250.
        // The rectangle must have a width above zero.
        const auto toWorld = [&](float x) {
            return corners[0].x + (x - local.x) / local.width * (corners[2].x - corners[0].x);
        };
        const auto* text = element.GetComponent<engine::Text>();
        if (whole || !text) return {corners[0].x, corners[2].x};
        // Starts inside out so that the first glyph sets both ends. It has to be lowest(), since
        // min() of a float is a tiny positive number and would spoil spans at negative x.
        std::pair<float, float> span{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
        for (const engine::GlyphBox& glyph : text->Layout().glyphs) {
            span.first = std::min(span.first, toWorld(glyph.box.x));
            span.second = std::max(span.second, toWorld(glyph.box.x + glyph.box.width));
        }
        return span;
    }

    // Starts at zero for each test, as the framework builds a new fixture every time. Tests
    // compare it with a floor so that they cannot pass by finding no text.
    size_t m_checked = 0;
};

// The parameter is the language index. Only the parameter interface is added, because the fixture
// already derives from the framework's test class.
class EveryScreenFitsTest : public ScreenFitFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    EveryScreenFitsTest() : ScreenFitFixture(GetParam()) {}
};

// The result becomes part of a test name, so it has to be unique among the languages and made of
// letters, digits and underscores. The index must lie within the column names.
std::string ColumnName(int32_t language) {
    return std::string(Tollvane::GlossaryItemEntity::kColumnNames[static_cast<size_t>(language)]);
}

// The entries form one continuous walk: each starts on the page where the one before it ended, so
// their order matters and a fatal failure ends the loop.
TEST_P(EveryScreenFitsTest, TheWizardInTheUnitedStates) {
    Launch();
    for (const char* steps : {
             "TitleButton",
             "UnitedStatesButton,SelectCountryPage/NextButton",
             "wheel:-5@StatePicker,SelectUsStatePage/NextButton",
             "SelectBirthDayPage/NextButton",
             "AgreeButton",
             "AddendumButton",
             "key:Escape,PrivacyPage_CCPA/DoNotSellButton",
             "key:Escape,PrivacyPage_CCPA/ConfirmButton",
         }) {
        WalkAndCheck(steps);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(m_checked, 100u) << "the screens' texts were checked";
}

// A branch of the settings menu from the title after the wizard.
struct MenuBranch {
    const char* name;
    // An entry may hold several comma-separated steps, and the texts are measured only after its
    // last one. Legal has two entries, so both the menu and the terms page opened from it are
    // measured.
    std::vector<std::string> steps;  // checked after each
};
const MenuBranch kMenuBranches[] = {
    {"Top", {"SystemButton"}},
    {"PrivacySettings", {"SystemButton,PrivacySettingButton"}},
    {"LanguageList", {"SystemButton,LanguageRow"}},
    {"Legal", {"SystemButton,LegalButton", "DecreePage/TermsOfUseButton"}},
    {"Addendum", {"SystemButton,LegalButton,DecreePage/AddendumButton"}},
    {"Licenses", {"SystemButton,LegalButton,DecreePage/LicensesButton"}},
    {"PrivacyPolicy", {"SystemButton,LegalButton,DecreePage/PrivacyPolicyButton"}},
    {"DoNotSell", {"SystemButton,LegalButton,DecreePage/DoNotSellButton"}},
};

// Every pair of language and branch is a test with its own launch, so a branch never has to find
// its way back to the title. The constructor needs only the language; the body reads the steps.
class EveryMenuPageFitsTest : public ScreenFitFixture,
                              public ::testing::WithParamInterface<std::tuple<int32_t, MenuBranch>> {
protected:
    EveryMenuPageFitsTest() : ScreenFitFixture(std::get<0>(GetParam())) {}
};

TEST_P(EveryMenuPageFitsTest, AfterTheWizard) {
    Launch();
    // Take and not WalkAndCheck: these wizard pages are measured by TheWizardElsewhere, and here
    // they only lead to the menu.
    Take(
        "TitleButton,OtherCountriesButton,SelectCountryPage/NextButton,AgreeButton,PrivacyPage_Other/"
        "ConfirmButton");
    for (const std::string& steps : std::get<1>(GetParam()).steps) {
        WalkAndCheck(steps);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(m_checked, 10u) << "the screens' texts were checked";
}

// Combine crosses every language with all eight branches. The end of the range is exclusive, so
// the indices stop at kLanguageCount - 1. A name joins the column and the branch, ending for
// example in "_Legal".
INSTANTIATE_TEST_SUITE_P(
    Languages, EveryMenuPageFitsTest,
    ::testing::Combine(::testing::Range(0, static_cast<int32_t>(ShownLanguage::kLanguageCount)),
                       ::testing::ValuesIn(kMenuBranches)),
    [](const auto& info) {
        return ColumnName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// The language list shows each name in its own face, whatever the shown language.
TEST_P(EveryScreenFitsTest, EachLanguageNameIsDrawnInItsOwnFace) {
    Launch();
    WalkAndCheck(
        "TitleButton,OtherCountriesButton,SelectCountryPage/NextButton,AgreeButton,PrivacyPage_Other/"
        "ConfirmButton,SystemButton,LanguageRow");
    // Three of the entries share the script Hani, so the script alone cannot tell their faces
    // apart; the language tag beside it decides which one is expected.
    const struct {
        const char* entry;
        const char* script;
        const char* faceLanguage;
    } names[] = {
        {"Language0", "Hani", "ja"},
        {"Language16", "Hang", "ko"},
        {"Language17", "Hani", "zh-Hans"},
        {"Language18", "Hani", "zh-Hant"},
    };
    for (const auto& name : names) {
        engine::GameObject* entry = FindActive(name.entry);
        ASSERT_NE(entry, nullptr) << name.entry;
        const engine::Text& label = *entry->GetComponentInChildren<engine::Text>();
        size_t drawn = 0;
        for (const engine::GlyphBox& glyph : label.Layout().glyphs) {
            if (glyph.codePoint < 0x1100) continue;  // the tick and the spaces
            EXPECT_EQ(glyph.face, tests::DefaultFaceFor(name.script, name.faceLanguage))
                << label.displayText() << " U+" << std::hex << static_cast<uint32_t>(glyph.codePoint);
            ++drawn;
        }
        // Guards the loop above, which would pass without a single comparison if the label were
        // empty or all its glyphs were skipped.
        EXPECT_GE(drawn, 2u) << label.displayText();
    }
}

TEST_P(EveryScreenFitsTest, TheBirthdayForm) {
    Launch();
    // One chain with a single check at its end, on the form; the pages on the way are measured by
    // TheWizardInTheUnitedStates.
    WalkAndCheck(
        "TitleButton,UnitedStatesButton,SelectCountryPage/NextButton,wheel:-5@StatePicker,"
        "SelectUsStatePage/NextButton,DateFormButton");
}

TEST_P(EveryScreenFitsTest, TheWizardElsewhere) {
    Launch();
    // Each document is opened from the same page and left with Escape at the start of the next
    // entry. The last entry needs no Escape, since AgreeButton has already moved on to the privacy
    // page.
    for (const char* steps : {
             "TitleButton,OtherCountriesButton,SelectCountryPage/NextButton",
             "TermsOfUseButton",
             "key:Escape,LicensesButton",
             "key:Escape,AndroidLink",
             "key:Escape,AgreeButton",
             "PrivacyPage_Other/PrivacyPolicyButton",
         }) {
        WalkAndCheck(steps);
        if (HasFatalFailure()) return;
    }
}

// The ending is triggered through the game's own callback, not flown, so the result does not
// depend on how a stage plays out.
TEST_P(EveryScreenFitsTest, TheClearResult) {
    PlayTo(true);
}

TEST_P(EveryScreenFitsTest, TheFailedResult) {
    PlayTo(false);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreenFitsTest,
                         ::testing::Range(0, static_cast<int32_t>(ShownLanguage::kLanguageCount)),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return ColumnName(info.param);
                         });

}  // namespace
}  // namespace flowtest
