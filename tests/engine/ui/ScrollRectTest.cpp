#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UIFixture.h"

using engine::Vec2;

namespace {

// A drum-roll list: a 250 tall scroll view whose viewport is its middle 150 (three rows), and a
// content hanging from the scroll view's top edge with a blank row, the rows and a blank row, each
// 50 tall. Row n in the middle of the viewport puts the content's anchored y at 50 n - 50.
class ScrollRectTest : public uitest::UIFixture {
protected:
    void Build(int rows) {
        engine::Canvas& canvas = MakeCanvas();
        engine::Image& view = MakeImage(canvas, "picker", Vec2(0.0f), Vec2(400.0f, 250.0f));
        scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
        scroll->SetHorizontal(false);
        engine::RectTransform& viewport = MakeRect(view, "viewport", Vec2(0.0f), Vec2(0.0f));
        viewport.Stretch(0.0f, 50.0f, 0.0f, 50.0f);
        viewport.gameObject().AddComponent<engine::RectMask2D>();
        content = &MakeRect(view, "content", Vec2(0.0f), Vec2(400.0f, 0.0f));
        content->SetAnchors(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
        content->SetPivot(Vec2(0.5f, 1.0f));
        content->SetAnchoredPosition(Vec2(0.0f, -50.0f));
        content->gameObject().AddComponent<engine::VerticalLayoutGroup>().SetFitHeight(true);
        for (int i = 0; i < rows + 2; ++i) MakeRect(*content, "row", Vec2(0.0f), Vec2(400.0f, 50.0f));
        scroll->SetViewport(&viewport);
        scroll->SetContent(content);
        max = static_cast<float>(rows - 1);
    }

    // Flicks the list upwards (towards later rows) at pixelsPerFrame for frames frames.
    void Flick(float pixelsPerFrame, int frames) {
        Vec2 at = Screen(Vec2(0.0f));
        input().PointerDown(at);
        Step();
        for (int i = 0; i < frames; ++i) {
            at.y += pixelsPerFrame;
            input().PointerMove(at);
            Step();
        }
        input().PointerUp(at);
        Step();
    }

    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    float max = 0.0f;
};

TEST_F(ScrollRectTest, NormalisedPositionAndAnchoredPositionAgreeWithRows50Apart) {
    Build(12);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // row 0: the top
    EXPECT_FLOAT_EQ(content->rect().height, 700.0f);              // measured after its layout
    for (int n : {0, 1, 4, 11}) {
        content->SetAnchoredPosition(Vec2(0.0f, 50.0f * n - 50.0f));
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - n / max, 1e-5f) << "row " << n;
    }
    for (int k : {0, 3, 11}) {
        scroll->SetVerticalNormalizedPosition(k / max);
        EXPECT_NEAR(content->anchoredPosition().y, 50.0f * (max - k) - 50.0f, 1e-3f) << "stop " << k;
    }
}

TEST_F(ScrollRectTest, FlickGlidesThenDeceleratesAtTheRateAndStops) {
    Build(120);
    Flick(20.0f, 6);  // 40 reference units per frame
    const float v0 = scroll->velocity().y;
    ASSERT_GT(v0, 500.0f);
    EXPECT_EQ(scroll->velocity().x, 0.0f);
    float previousY = content->anchoredPosition().y;
    Step();
    const float v1 = scroll->velocity().y;
    EXPECT_NEAR(v1 / v0, std::pow(0.135f, kFrame), 1e-4f);
    EXPECT_NEAR(content->anchoredPosition().y - previousY, v1 * kFrame, 1e-2f);
    // One second later the speed has fallen to 0.135 of what it was.
    Simulate(1.0f);
    EXPECT_NEAR(scroll->velocity().y / v1, 0.135f, 0.01f);
    Simulate(8.0f);
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
    previousY = content->anchoredPosition().y;
    Step(10);
    EXPECT_EQ(content->anchoredPosition().y, previousY);
    EXPECT_GT(previousY, 0.0f);
}

TEST_F(ScrollRectTest, InertiaRunsOnUnscaledTime) {
    Build(120);
    engine().time().timeScale = 0.0f;
    Flick(20.0f, 6);
    const float y = content->anchoredPosition().y;
    Step(5);
    EXPECT_GT(content->anchoredPosition().y, y);
}

TEST_F(ScrollRectTest, DraggedPastTheTopSpringsBackWithinElasticity) {
    Build(12);
    Flick(-30.0f, 4);  // pulls the first row down past the top
    EXPECT_LT(content->anchoredPosition().y, -50.0f);
    Simulate(0.6f);
    EXPECT_NEAR(content->anchoredPosition().y, -50.0f, 0.5f);
    Simulate(0.5f);
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollRectTest, DragMovesContentWithThePointerAndPressStopsAGlide) {
    Build(120);
    const float start = content->anchoredPosition().y;
    input().PointerDown(Screen(Vec2(0.0f)));
    Step();
    input().PointerMove(Screen(Vec2(0.0f, 100.0f)));  // 50 px: 100 units
    Step();
    input().PointerMove(Screen(Vec2(0.0f, 160.0f)));
    Step();
    // The drag begins at the first event past the threshold; the content follows from there.
    EXPECT_NEAR(content->anchoredPosition().y - start, 60.0f, 1e-3f);
    input().PointerUp(Screen(Vec2(0.0f, 160.0f)));
    Step();
    ASSERT_NE(scroll->velocity().y, 0.0f);
    input().PointerDown(Screen(Vec2(0.0f)));
    Step();
    EXPECT_EQ(scroll->velocity(), Vec2(0.0f));
    input().PointerUp(Screen(Vec2(0.0f)));
    Step();
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportAreNotHit) {
    Build(12);
    // Row index 4 (a data row) lies below the viewport at the start.
    engine::GameObject& row = content->transform().GetChild(4)->gameObject();
    row.AddComponent<engine::Image>();
    const Vec2 rowCentre = *MakeCanvas("probe").ScreenPointOf(*row.GetComponent<engine::RectTransform>());
    for (const auto& hit : events().RaycastAll(rowCentre)) EXPECT_NE(hit.gameObject.get(), &row);
    content->SetAnchoredPosition(Vec2(0.0f, 150.0f));  // now in the middle of the viewport
    const Vec2 moved = *MakeCanvas("probe2").ScreenPointOf(*row.GetComponent<engine::RectTransform>());
    const auto hits = events().RaycastAll(moved);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject.get(), &row);
}

}  // namespace
