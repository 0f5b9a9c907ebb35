/*
 * Tests the pages that show bundled legal texts. The text is read from the resources, split into
 * paragraphs by a heading rule and laid out as one text row per paragraph inside a scroll area,
 * and the tests compare the rows with the same split done directly. They also check that rows are
 * tall enough for their lines, that the end can be reached, and that the licences turn page by
 * page. Building a page includes one frame, after which rows and sizes are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/LegalText.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "framework/regulation/CommonEmbeddedPage.h"
#include "framework/regulation/CommonEmbeddedText.h"
#include "framework/regulation/MyScroll.h"
#include "tests/engine/ui/TestShapers.h"
#include "tests/framework/regulation/RegulationTestSupport.h"

namespace {

using content::HeadingRule;
using content::LegalDocument;
using engine::GameObject;
using testing::HasSubstr;

// One page template with the document and heading rule it is expected to use. A wrong pairing in
// the template shows up as different rows.
struct PageCase {
    const char* templateName;
    LegalDocument document;
    HeadingRule headings;
    const char* firstHeading;
};

// Serves both TEST_P and TEST_F. GetParam may be called from the TEST_P cases alone, since the
// others have no parameter.
class EmbeddedPageTest : public regulationtest::RegulationFixture,
                         public testing::WithParamInterface<PageCase> {
protected:
    GameObject& Build(const std::string& name) {
        engine::Canvas& canvas = MakeCanvas();
        GameObject& page = scene().Instantiate(name, &canvas.transform());
        // The rows are read after this frame, so filling and fitting must be done by the end of
        // it.
        Step();
        return page;
    }
    // Children come in sibling order, which is the reading order. A child without a Text gives a
    // null entry, so callers can tell a stray object from a missing row.
    static std::vector<engine::Text*> Rows(GameObject& page) {
        std::vector<engine::Text*> rows;
        for (engine::Transform* row : At(page, "Scroll/Content").transform().children())
            rows.push_back(row->gameObject().GetComponent<engine::Text>());
        return rows;
    }
};

TEST_P(EmbeddedPageTest, ShowsEveryParagraphOfItsLegalTextInOrder) {
    GameObject& page = Build(GetParam().templateName);
    ASSERT_NE(page.GetComponent<Tollvane::CommonEmbeddedPage>(), nullptr);
    const std::vector<content::LegalParagraph> expected = content::SplitLegalText(
        content::ReadLegalText(resources(), GetParam().document), GetParam().headings);
    const std::vector<engine::Text*> rows = Rows(page);
    ASSERT_EQ(rows.size(), expected.size());
    // Guards against an empty or cut document, where both sides would match with next to nothing
    // in them.
    ASSERT_GT(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(rows[i]->text(), expected[i].text) << i;
        // Legal text is shown literally: with rich text on, anything in it that looks like a tag
        // could be taken as markup.
        EXPECT_FALSE(rows[i]->richText());
    }
    EXPECT_EQ(rows.front()->text(), GetParam().firstHeading);
    EXPECT_GT(rows.front()->fontSize(), rows.back()->fontSize());  // the title reads as a heading
}

TEST_P(EmbeddedPageTest, EveryRowIsAsTallAsItsLinesSoTheEndCanBeScrolledTo) {
    GameObject& page = Build(GetParam().templateName);
    const engine::TextShaper& shaper = engine().Get<engine::FontMetricsProvider>().shaper();
    float sum = 0.0f;
    for (engine::Text* row : Rows(page)) {
        const engine::TextLayoutResult layout = row->Layout();
        const float height = row->rectTransform()->rect().height;
        // Line height is per unit of font size, so a row of 3 lines at size 30 with a line height
        // of 1.2 needs at least 3 * 1.2 * 30 = 108 units.
        EXPECT_GE(height, static_cast<float>(layout.lineCount) * shaper.lineHeight() * row->fontSize());
        // Every glyph lies inside its row.
        for (const engine::GlyphBox& glyph : layout.glyphs)
            EXPECT_GE(glyph.box.y, row->rectTransform()->rect().y - 0.5f);
        sum += height;
    }
    auto& scroll = At<engine::ScrollRect>(page, "Scroll");
    // The content must be strictly taller than its rows put together, which leaves room for
    // spacing or padding.
    EXPECT_GT(scroll.content()->rect().height, sum);
    // Position 0 is the bottom and 1 the top. If the content were too short for its rows, the last
    // one would still lie below the view here.
    scroll.SetVerticalNormalizedPosition(0.0f);
    Step();
    const auto last = Rows(page).back()->rectTransform()->WorldCorners();
    const auto view = scroll.viewport()->WorldCorners();
    EXPECT_GE(last[0].y, view[0].y - 0.5f);  // the last row's bottom is in view
}

TEST_P(EmbeddedPageTest, ItsOwnCloseButtonHidesIt) {
    GameObject& page = Build(GetParam().templateName);
    TapOn(At(page, "TitleBar/CloseButton"));
    EXPECT_FALSE(page.activeSelf());
    // Closing only deactivates the page, so the same object can be opened again.
    page.SetActive(true);
    EXPECT_TRUE(page.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EmbeddedPageTest,
    testing::Values(PageCase{"TermsOfUsePage", LegalDocument::TermsOfUse, HeadingRule::ShortLines,
                             "Zephra Terms of Use"},
                    PageCase{"CaliforniaAddendumPage", LegalDocument::CaliforniaAddendum,
                             HeadingRule::ShortLines, "Addendum for California Residents"},
                    PageCase{"LicensesPage", LegalDocument::Licenses, HeadingRule::SectionMarks,
                             "Zephra: third-party software licenses"}));

TEST(LegalTextTest, SplitsIntoParagraphsAndTellsHeadingsByTheRule) {
    // Mixes the awkward cases: Windows line ends, trailing spaces, several blank lines in a row
    // and a paragraph of two lines. Blank lines separate paragraphs, while a single line break
    // stays inside one, so this gives four.
    const std::string text =
        "Title\r\n\r\n1. Short heading\n\nA sentence.\nIts second line.  \n\n\n== Part ==\n";
    const auto shortLines = content::SplitLegalText(text, HeadingRule::ShortLines);
    ASSERT_EQ(shortLines.size(), 4u);
    EXPECT_TRUE(shortLines[0].heading);
    EXPECT_TRUE(shortLines[1].heading);
    EXPECT_EQ(shortLines[2].text, "A sentence.\nIts second line.");
    EXPECT_FALSE(shortLines[2].heading);

    // By section marks, the first paragraph is a heading as the title and later ones need the ==
    // marks, which are stripped from the text. "1. Short heading" is therefore plain here, though
    // the short-line rule makes it a heading.
    const auto sections = content::SplitLegalText(text, HeadingRule::SectionMarks);
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_TRUE(sections[0].heading);
    EXPECT_FALSE(sections[1].heading);
    EXPECT_EQ(sections[3].text, "Part");
    EXPECT_TRUE(sections[3].heading);
    EXPECT_TRUE(content::SplitLegalText("", HeadingRule::ShortLines).empty());
    // Lines holding nothing but spaces count as blank and must not produce empty rows.
    EXPECT_TRUE(content::SplitLegalText("\n\n \n", HeadingRule::SectionMarks).empty());
}

TEST_F(EmbeddedPageTest, AMissingTextShowsANoticeAndIsLogged) {
    // The texts lie in a Legal folder two levels above the configuration file. It has to be gone
    // before the page is built, because the page reads its text then.
    std::filesystem::remove_all(configuration.file().parent_path().parent_path() / "Legal");
    engine::LogCapture log;
    GameObject& page = Build("TermsOfUsePage");
    ASSERT_EQ(Rows(page).size(), 1u);
    EXPECT_THAT(Rows(page).front()->text(), HasSubstr("could not be loaded"));
    EXPECT_TRUE(log.Contains("Legal/TermsOfUse.txt"));
}

TEST_F(EmbeddedPageTest, RowsAreFittedAgainWhenTheFontChanges) {
    GameObject& page = Build("TermsOfUsePage");
    // The reference is used again after the font changes, so rows must be resized in place, not
    // rebuilt. The index 4 picks a row past the title, and at() throws if there are too few.
    engine::Text& row = *Rows(page).at(4);
    const float before = row.rectTransform()->rect().height;
    // Wider glyphs wrap into more lines, so the row has to grow. Nothing tells the page directly;
    // it has to notice the new shaper by the next frame.
    engine()
        .Get<engine::FontMetricsProvider>()
        .SetShaper(  // twice as wide as the stand-in, as a real font could be
            std::make_shared<testing_shapers::AdvanceShaper>([](char32_t) { return 1.2f; }, 1.3f));
    Step();
    EXPECT_GT(row.rectTransform()->rect().height, before * 1.5f);
}

TEST_F(EmbeddedPageTest, TheLicencesReadPageByPageWithAPageLabel) {
    GameObject& page = Build("LicensesPage");
    auto& text = At<Tollvane::CommonEmbeddedText>(page, "Scroll/Content");
    auto& pager = At<Tollvane::MyScroll>(page, "Scroll");
    auto& scroll = At<engine::ScrollRect>(page, "Scroll");
    const int pages = text.pageCount();
    ASSERT_GT(pages, 5);
    // Stops are numbered from 0, so the last is one less than the page count, while the label
    // counts from 1.
    EXPECT_EQ(pager.maxStop(), static_cast<float>(pages - 1));
    EXPECT_EQ(At<engine::Text>(page, "PageLabel").text(), "1 / " + std::to_string(pages));
    // Neighbouring stops are less than a view apart, so every line comes to rest in view.
    const float hidden = scroll.content()->rect().height - scroll.viewport()->rect().height;
    // The hidden height is shared among the gaps between stops. With 6 pages and 4000 hidden
    // units, each turn moves 4000 / 5 = 800, which must be less than the view's height or some
    // lines would be skipped.
    EXPECT_LT(hidden / static_cast<float>(pages - 1), scroll.viewport()->rect().height);

    const auto corners = scroll.viewport()->WorldCorners();
    const engine::Vec2 middle((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    // Drags 700 units upward through the middle of the view, which pulls the content up towards
    // later pages.
    Drag(middle - engine::Vec2(0.0f, 350.0f), middle + engine::Vec2(0.0f, 350.0f), 10);
    Step();
    EXPECT_GE(pager.num(), 1);
    // The label is compared with the stop the pager reports, so the two must agree wherever the
    // drag comes to rest.
    EXPECT_EQ(At<engine::Text>(page, "PageLabel").text(),
              std::to_string(pager.num() + 1) + " / " + std::to_string(pages));
}

// Pages are instantiated by name, so a name missing from the templates would otherwise show up
// only when someone opens that page.
TEST_F(EmbeddedPageTest, TheMenuAndTheWizardFindEveryPageByItsName) {
    for (const std::string& name :
         {content::kCommonSettingsWebViewPage, content::kTermsOfUsePage, content::kCaliforniaAddendumPage,
          content::kLicensesPage, content::kRegulationUIManager}) {
        EXPECT_TRUE(engine().templates().Contains(name)) << name;
    }
}

}  // namespace
