/*
 * Checks how a scroll view snaps to evenly spaced stops when a drag ends. Stops count from 0 at
 * the top, while the normalized position runs from 1 at the top to 0 at the bottom, so the two go
 * in opposite directions. Most cases set the position and call the drag-end handler directly; the
 * last one sends a real drag through the input path and lets frames pass afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "framework/regulation/MyScroll.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::Vec2;
using Tollvane::MyScroll;

// A 600 x 400 scroll view over a 1200-unit-tall list (800 units scroll), with the stop scroller.
class MyScrollTest : public uitest::UIFixture {
protected:
    MyScrollTest() {
        engine::Canvas& canvas = MakeCanvas();
        engine::Image& view = MakeImage(canvas, "List", Vec2(0.0f), Vec2(600.0f, 400.0f));
        content = &MakeRect(view, "Content", Vec2(0.0f), Vec2(600.0f, 1200.0f));
        // Pinned to the view's top edge with the pivot there too, so the anchored y is the
        // distance scrolled: 0 at the top, 800 at the bottom.
        content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0.0f, 1200.0f});
        content->SetAnchoredPosition({0.0f, 0.0f});
        scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
        scroll->SetHorizontal(false);
        scroll->SetContent(content);
        stops = &view.gameObject().AddComponent<MyScroll>();
        Step();
    }
    // The position must be set first, because the handler settles from wherever the view stands at
    // that moment.
    void EndDragAt(float normalized) {
        scroll->SetVerticalNormalizedPosition(normalized);
        engine::PointerEventData data;
        stops->OnEndDrag(data);
    }

    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    MyScroll* stops = nullptr;
};

struct StopCase {
    int stops;
    float endedAt;
    int num;
    float settledAt;
};

class MyScrollStopTest : public MyScrollTest, public testing::WithParamInterface<StopCase> {};

TEST_P(MyScrollStopTest, TheEndOfADragSettlesOnTheNearestStopTiesToEven) {
    stops->Init(0, GetParam().stops);
    EndDragAt(GetParam().endedAt);
    EXPECT_EQ(stops->num(), GetParam().num);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), GetParam().settledAt, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, MyScrollStopTest,
    testing::Values(StopCase{5, 0.3f, 3, 0.25f},  // 4 - 1.2 = 2.8 gives 3; 1.2 gives 1, and 1 / 4
                    StopCase{3, 0.25f, 2, 0.0f},  // 0.5 gives the even 0; 2 - 0.5 = 1.5 the even 2
                    StopCase{3, 0.75f, 0, 1.0f},  // 1.5 gives the even 2 (position 1); 0.5 gives 0
                    StopCase{5, 1.0f, 0, 1.0f},   // the top is stop 0
                    StopCase{5, 0.0f, 4, 0.0f}));

TEST_F(MyScrollTest, FewerThanTwoStopsGiveStopZeroAndLeaveTheViewWhereItIs) {
    stops->Init(3, 1);
    EndDragAt(0.4f);
    EXPECT_EQ(stops->num(), 0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.4f, 1e-4f);

    // This one sits on the content object, which is given no ScrollRect here.
    MyScroll& fresh = content->gameObject().AddComponent<MyScroll>();  // before any Init
    engine::PointerEventData data;
    fresh.OnEndDrag(data);
    EXPECT_EQ(fresh.num(), 0);
}

TEST_F(MyScrollTest, AViewDraggedPastItsTopCountsAsTheTop) {
    stops->Init(0, 5);
    // Unclamped, 1.3 * 4 = 5.2 would give 4 - 5.2 = -1.2, stop -1, and a position of 5 / 4.
    EndDragAt(1.3f);  // elastic overshoot
    EXPECT_EQ(stops->num(), 0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(MyScrollTest, ARealDragEndsOnAStopAndStaysThere) {
    stops->Init(0, 5);  // stops every 200 units of the 800 that scroll
    Drag(Screen(Vec2(0.0f, -100.0f)), Screen(Vec2(0.0f, 230.0f)), 6);
    const float settled = content->anchoredPosition().y;
    // The expected stop comes from where the list settled, so the test needn't know how much of
    // the 330-unit drag was used up before scrolling began.
    const float stop = std::round(settled / 200.0f);
    EXPECT_NEAR(settled, stop * 200.0f, 0.5f);
    EXPECT_GE(stop, 1.0f);  // the list moved
    EXPECT_EQ(stops->num(), static_cast<int>(stop));
    Step(30);  // no glide moves it off the stop
    EXPECT_NEAR(content->anchoredPosition().y, settled, 0.5f);
}

}  // namespace
