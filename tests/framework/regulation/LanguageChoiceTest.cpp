// The menu's Language row: a choice is stored and flushed at once and every text on screen follows
// it in the same frame; a run language (--language) is shown without being stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/GameUiContent.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/GameLabelDefine.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "framework/regulation/RegulationUIManager.h"
#include "game/ui/MainGameUIHeader.h"
#include "tests/framework/regulation/RegulationTestSupport.h"

namespace {

using engine::GameObject;
using regulationtest::Saved;
using Tollvane::RegulationUIManager;
using Tollvane::ShownLanguage;

// Index in the language table. The same number is stored as the choice and ends the name of the
// list entry, as in Language4.
constexpr int32_t kGerman = 4;
constexpr int32_t kJapan = 0;

// Drives the real menu and the game's header together, since a language change has to reach both.
// Assertions read the text on screen, the saved field and the stored value separately, because a
// run language changes the first and leaves the other two alone.
class LanguageChoiceTest : public regulationtest::RegulationFixture {
protected:
    // The copies must be in place before the check that the required assets load, and each
    // copy_file throws if its target already exists.
    LanguageChoiceTest() {
        // The real tables: the glossary, the language names and the game's labels.
        const std::filesystem::path tollvane = configuration.folder() / "Tollvane";
        for (const char* file : {"UserInitialSettingsDefine.json", "GlossaryDefine.json",
                                 "CountryDefine.json", "GameLabelDefine.json"}) {
            std::filesystem::copy_file(std::filesystem::path(ZEPHRA_SOURCE_DIR "/assets/Tollvane") / file,
                                       tollvane / file);
        }
        content::RegisterGameUi(engine());
        EXPECT_TRUE(resources().CheckRequiredAssets().empty());
    }
    // The shown language is kept outside the fixture, so a run language left set here would leak
    // into the next test.
    ~LanguageChoiceTest() override { ShownLanguage::Reset(); }

    // Built from the current shown language on every call, so calling it again after a change acts
    // like opening the menu anew.
    GameObject& OpenMenu() {
        GameObject& menu = scene().Instantiate(content::kRegulationUIManager);
        menu.GetComponent<RegulationUIManager>()->Play({});
        Step();
        return menu;
    }
    Zephra::MainGameUIHeader& MakeHeader() {
        auto& header =
            *scene().Instantiate(content::kMainGameUIHeader).GetComponent<Zephra::MainGameUIHeader>();
        header.Init(nullptr, {}, {});
        return header;
    }
    static std::string TextAt(GameObject& menu, std::string_view path) {
        return At<engine::Text>(menu, path).text();
    }
    // Reads the expected text from the same table the menu uses. The result is dereferenced
    // unchecked, so the entry must exist for that language.
    static std::string GlossaryCell(Tollvane::UserInitialSettingsDefine::Glossary entry, int32_t language) {
        return *Tollvane::UserInitialSettingsDefine::instance().GlossaryText(entry, language);
    }
    static constexpr std::string_view kSound = "TopPage/Column/SoundRow/Label";
    static constexpr std::string_view kPrivacy = "TopPage/Column/PrivacySettingButton/Label";
    static constexpr std::string_view kLanguageName = "TopPage/Column/LanguageRow/LanguageName";
};

TEST_F(LanguageChoiceTest, AChoiceIsStoredAtOnceAndEveryTextFollowsInTheSameFrame) {
    // Made before the choice, so it's an object already on screen that has to follow the change.
    Zephra::MainGameUIHeader& header = MakeHeader();
    GameObject& menu = OpenMenu();
    ASSERT_EQ(TextAt(menu, kSound), "Sound");
    ASSERT_EQ(header.stageNo()->text(), "Stage 1");

    TapOn(At(menu, "TopPage/Column/LanguageRow"));
    // Without this, a list that failed to open would look like an entry that can't be tapped.
    ASSERT_TRUE(At(menu, "TopPage/LanguageList").activeInHierarchy());
    TapOn(At(menu, "TopPage/LanguageList/Scroll/Content/Language4"));

    // No frame has run since the tap's own.
    EXPECT_EQ(Saved::s_language, kGerman);
    EXPECT_EQ(StoredInt("Language"), kGerman) << "flushed before the tap returned";
    EXPECT_EQ(TextAt(menu, kSound), "Ton");
    EXPECT_EQ(TextAt(menu, kPrivacy),
              GlossaryCell(Tollvane::UserInitialSettingsDefine::Glossary::Privacy_Settings, kGerman));
    EXPECT_EQ(TextAt(menu, kLanguageName), "Deutsch");
    EXPECT_EQ(header.stageNo()->text(), "Stage 1") << "the header's text is the same in every language";
    // The font language must change with the texts, since glyph choice can depend on it.
    EXPECT_EQ(engine().Get<engine::FontMetricsProvider>().language(), "de");
    EXPECT_FALSE(At(menu, "TopPage/LanguageList").activeInHierarchy());
}

TEST_F(LanguageChoiceTest, TheNextLaunchShowsTheChosenLanguage) {
    GameObject& menu = OpenMenu();
    TapOn(At(menu, "TopPage/Column/LanguageRow"));
    TapOn(At(menu, "TopPage/LanguageList/Scroll/Content/Language4"));
    // Puts the saved fields back to their defaults, as a new process would find them; the stored
    // value stays. The assertion that follows proves the choice isn't just left over in memory.
    Saved::Reset();
    ASSERT_EQ(Saved::s_language, 1);

    // Loading brings back language 4 from storage, and the menu built afterwards must come up in
    // German with no further choice.
    Saved::LoadSaveData();
    EXPECT_EQ(ShownLanguage::Current(), kGerman);
    EXPECT_EQ(TextAt(OpenMenu(), kSound), "Ton");
}

TEST_F(LanguageChoiceTest, ARunLanguageIsShownButNeitherStoredNorKept) {
    // Setting the run language only records it; Apply then makes the engine use it, before the
    // menu is built.
    ShownLanguage::SetRunLanguage(kJapan);
    ShownLanguage::Apply(engine());
    GameObject& menu = OpenMenu();
    EXPECT_EQ(TextAt(menu, kSound), "サウンド");
    EXPECT_EQ(engine().Get<engine::FontMetricsProvider>().language(), "ja");
    // The saved field keeps its default of 1 and nothing is written. Otherwise a single run with
    // another language would change what the player sees next time.
    EXPECT_EQ(Saved::s_language, 1);
    EXPECT_FALSE(StoredInt("Language").has_value());
}

TEST_F(LanguageChoiceTest, AStoredLanguageOutsideTheTableShowsEnglishUsAndTheRowStillChooses) {
    // 20 is past the end of the table and -1 is before its start, so an unchecked lookup would
    // fail either way.
    for (int32_t odd : {20, -1}) {
        // Writes the field directly, as if a damaged save had been loaded, so Apply has to be
        // called by hand.
        Saved::s_language = odd;
        ShownLanguage::Apply(engine());
        Zephra::MainGameUIHeader& header = MakeHeader();
        GameObject& menu = OpenMenu();
        EXPECT_EQ(TextAt(menu, kSound), "Sound") << odd;
        EXPECT_EQ(TextAt(menu, kLanguageName), "English (US)") << odd;
        EXPECT_EQ(header.stageNo()->text(), "Stage 1") << odd;
        EXPECT_EQ(engine().Get<engine::FontMetricsProvider>().language(), "en-US") << odd;
        // The fallback must not lock the player in: choosing an entry replaces the bad number with
        // a valid one, 0 for Japanese.
        TapOn(At(menu, "TopPage/Column/LanguageRow"));
        TapOn(At(menu, "TopPage/LanguageList/Scroll/Content/Language0"));
        EXPECT_EQ(StoredInt("Language"), kJapan) << odd;
        EXPECT_EQ(TextAt(menu, kSound), "サウンド") << odd;
        // Both objects go, and a frame passes, before the next odd number is tried; otherwise two
        // menus would lie over each other and take the same taps.
        scene().Destroy(menu);
        scene().Destroy(header.gameObject());
        Step();
    }
}

}  // namespace
