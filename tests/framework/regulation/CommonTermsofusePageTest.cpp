/*
 * Covers the terms-of-use page's back button, whose listeners Init replaces with the caller's
 * callback. The button starts with a listener that counts its calls, so a leftover binding shows
 * up as a non-zero count. Init takes either a plain callback or one with a page number, and the
 * latest call wins.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "framework/regulation/CommonTermsofusePage.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Tollvane::CommonTermsofusePage;

class TermsofusePageTest : public uitest::UIFixture {
protected:
    TermsofusePageTest() {
        engine::Canvas& canvas = MakeCanvas();
        // Centred on the canvas, so a tap at (0, 0) hits it.
        back = &MakeButton(canvas, "BackButton", engine::Vec2(0.0f), engine::Vec2(300.0f, 140.0f), &designed);
        page = &canvas.gameObject().AddComponent<CommonTermsofusePage>(CommonTermsofusePage::Settings{back});
        Step();
    }

    int designed = 0;  // the template's own listener
    engine::Button* back = nullptr;
    CommonTermsofusePage* page = nullptr;
};

TEST_F(TermsofusePageTest, InitReplacesEveryListenerOfTheBackButton) {
    int calls = 0;
    page->Init([&calls] { ++calls; });
    Tap(Screen(engine::Vec2(0.0f)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(designed, 0);
    EXPECT_EQ(back->onClick().listenerCount(), 1u);
}

TEST_F(TermsofusePageTest, ALaterInitReplacesTheEarlierBindingAndPassesThePageNumber) {
    int first = 0;
    std::vector<int> pages;
    page->Init([&first] { ++first; });
    // The number 4 is bound here and handed over on every press, so two presses record {4, 4}.
    page->Init([&pages](int pageNo) { pages.push_back(pageNo); }, 4);
    back->Press();
    back->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(pages, (std::vector<int>{4, 4}));

    // Switching back to the plain form must drop the numbered callback too: pages stays at two
    // entries.
    page->Init([&first] { ++first; });
    back->Press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(pages.size(), 2u);
}

TEST_F(TermsofusePageTest, AnEmptyCallbackMakesTheButtonDoNothing) {
    // An empty std::function throws when called, so Init has to check for it, yet the template's
    // listener must still go.
    page->Init(std::function<void()>());
    back->Press();
    EXPECT_EQ(designed, 0);
}

}  // namespace
