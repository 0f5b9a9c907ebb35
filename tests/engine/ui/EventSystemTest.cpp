/*
 * Checks how pointer input finds its target and which events that target gets. Presses, moves and
 * releases are fed in and handled by the step that follows: it takes the top-most graphic under
 * the pointer and goes up to the nearest object with a matching handler. Graphics are hit in the
 * reverse of their draw order. Many positions are in canvas units from the screen centre, which
 * Screen turns into pixels at 0.5 px a unit, while raw moves and the drag threshold are in pixels.
 * The journal gathers handler calls in order, so whole event sequences can be compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UIFixture.h"

using engine::Vec2;
using testing::ElementsAre;

namespace {

class EventSystemTest : public uitest::UIFixture {};

TEST_F(EventSystemTest, TapOnButtonRunsItsClickListenersOnce) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    engine::Button& button = MakeButton(canvas, "button", Vec2(0.0f), Vec2(200.0f, 100.0f), &clicks);
    // MakeButton already counts clicks in the same variable, so one tap adds 2: one from each
    // listener.
    button.onClick().AddListener([&] { ++clicks; });
    Tap(Screen(Vec2(90.0f, 40.0f)));
    EXPECT_EQ(clicks, 2);
    Tap(Screen(Vec2(110.0f, 0.0f)));  // just outside
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ButtonCoveredByALaterElementGetsNoClick) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, "button", Vec2(0.0f), Vec2(200.0f, 100.0f), &clicks);
    // Covers x from 0 to 100, the right half of the button's -100 to 100. The dialog is a plain
    // image that does nothing with a click, yet a tap on it must not fall through to the button.
    engine::Image& dialog = MakeImage(canvas, "dialog", Vec2(50.0f, 0.0f), Vec2(100.0f, 100.0f));
    Tap(Screen(Vec2(60.0f, 0.0f)));  // under the dialog
    EXPECT_EQ(clicks, 0);
    Tap(Screen(Vec2(-60.0f, 0.0f)));  // beside it
    EXPECT_EQ(clicks, 1);
    dialog.gameObject().SetActive(false);
    Tap(Screen(Vec2(60.0f, 0.0f)));
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, LaterCanvasAndOverlaysCoverEarlierOnes) {
    engine::Canvas& first = MakeCanvas("first");
    engine::Canvas& second = MakeCanvas("second");
    int firstClicks = 0;
    int secondClicks = 0;
    MakeButton(first, "a", Vec2(0.0f), Vec2(200.0f), &firstClicks);
    MakeButton(second, "b", Vec2(0.0f), Vec2(200.0f), &secondClicks);
    // With equal sorting orders the canvas made later lies on top.
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(secondClicks, 1);
    first.SetSortingOrder(1);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(firstClicks, 1);

    // A camera canvas sorts below every overlay, whatever its order.
    second.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    second.SetWorldCamera(&MakeCamera(engine::Vec3(0.0f, 0.0f, -10.0f), engine::Vec3(0.0f)));
    second.SetPlaneDistance(1.0f);
    // The orders are set 200 apart in the camera canvas's favour, so a win for the overlay can
    // only come from its render mode.
    second.SetSortingOrder(100);
    first.SetSortingOrder(-100);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(firstClicks, 2);
    EXPECT_EQ(secondClicks, 1);
    first.gameObject().SetActive(false);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(secondClicks, 2);
}

TEST_F(EventSystemTest, RaycastListsEveryElementTopMostFirst) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& back = MakeImage(canvas, "back", Vec2(0.0f), Vec2(400.0f));
    // A child of back, so it is drawn after back and before front, the next sibling. Hits come in
    // reverse: front, child, back.
    engine::Image& child = MakeImage(back, "child", Vec2(0.0f), Vec2(100.0f));
    engine::Image& front = MakeImage(canvas, "front", Vec2(0.0f), Vec2(200.0f));
    MakeImage(canvas, "elsewhere", Vec2(300.0f, 0.0f), Vec2(50.0f));
    std::vector<std::string> names;
    for (const auto& hit : events().RaycastAll(Screen(Vec2(10.0f, 10.0f))))
        names.push_back(hit.gameObject->name());
    EXPECT_THAT(names, ElementsAre("front", "child", "back"));
    (void)child;
    (void)front;
}

TEST_F(EventSystemTest, DrawOrderFollowsCanvasesThenHierarchyWithMasks) {
    engine::Canvas& first = MakeCanvas("first");
    engine::Image& a = MakeImage(first, "a", Vec2(0.0f), Vec2(100.0f));
    engine::RectTransform& mask = MakeRect(a, "mask", Vec2(0.0f), Vec2(50.0f));
    // The mask object has no graphic of its own, so it is missing from the order, but it counts
    // for b, the graphic below it.
    mask.gameObject().AddComponent<engine::RectMask2D>();
    MakeImage(mask, "b", Vec2(0.0f), Vec2(100.0f));
    engine::Image& nested = MakeImage(a, "popup", Vec2(0.0f), Vec2(10.0f));
    auto& popupCanvas = nested.gameObject().AddComponent<engine::Canvas>();
    // Lifts the popup out of its parent's place in the order: though nested in a, it is drawn by
    // its own sorting order, after the whole second canvas.
    popupCanvas.SetOverrideSorting(true);
    popupCanvas.SetSortingOrder(5);
    MakeImage(first, "c", Vec2(0.0f), Vec2(100.0f));
    engine::Canvas& second = MakeCanvas("second");
    MakeImage(second, "d", Vec2(0.0f), Vec2(100.0f));

    std::vector<std::string> order;
    std::vector<size_t> maskCounts;
    events().VisitGraphics([&](engine::Graphic& graphic, engine::Canvas&, const auto& masks) {
        order.push_back(graphic.gameObject().name());
        maskCounts.push_back(masks.size());
    });
    EXPECT_THAT(order, ElementsAre("a", "b", "c", "d", "popup"));
    EXPECT_THAT(maskCounts, ElementsAre(0u, 1u, 0u, 0u, 0u));
    // Outside the mask the masked child is not hit; inside it is the top-most below the popup.
    EXPECT_EQ(events().RaycastAll(Screen(Vec2(40.0f, 0.0f)))[0].gameObject->name(), "d");
    std::vector<std::string> hits;
    for (const auto& hit : events().RaycastAll(Screen(Vec2(0.0f)))) hits.push_back(hit.gameObject->name());
    EXPECT_THAT(hits, ElementsAre("popup", "d", "c", "b", "a"));
    // At x = 40 the point is within b's 50 units from the centre but past the mask's 25, so only
    // the mask can keep b out.
    for (const auto& hit : events().RaycastAll(Screen(Vec2(40.0f, 0.0f))))
        EXPECT_NE(hit.gameObject->name(), "b");
}

TEST_F(EventSystemTest, DisabledInactiveAndPassThroughElementsAreNotHit) {
    engine::Canvas& canvas = MakeCanvas();
    // The four images made after it lie on top of back, so each one would show up as an extra hit
    // if its own switch did not take it out.
    engine::Image& back = MakeImage(canvas, "back", Vec2(0.0f), Vec2(400.0f));
    engine::Image& disabled = MakeImage(canvas, "disabled", Vec2(0.0f), Vec2(100.0f));
    engine::Image& inactive = MakeImage(canvas, "inactive", Vec2(0.0f), Vec2(100.0f));
    engine::Image& notTarget = MakeImage(canvas, "notTarget", Vec2(0.0f), Vec2(100.0f));
    engine::Image& grouped = MakeImage(canvas, "grouped", Vec2(0.0f), Vec2(100.0f));
    disabled.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    notTarget.SetRaycastTarget(false);
    grouped.gameObject().AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
    const auto hits = events().RaycastAll(Screen(Vec2(0.0f)));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), &back.gameObject());
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresTapsAndStillCoversWhatIsBelow) {
    engine::Canvas& canvas = MakeCanvas();
    int below = 0;
    int clicks = 0;
    MakeButton(canvas, "below", Vec2(0.0f), Vec2(400.0f), &below);
    engine::Button& button = MakeButton(canvas, "button", Vec2(0.0f), Vec2(100.0f), &clicks);
    // The button no longer reacts but is still a raycast target, so the tap stops at it and does
    // not reach the one below.
    button.SetInteractable(false);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0);
    button.SetInteractable(true);
    auto& group = button.gameObject().AddComponent<engine::CanvasGroup>();
    // The button itself is on again here, so the ignored tap comes from the group: both have to
    // allow interaction.
    group.SetInteractable(false);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonIsPressedWhileHeld) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    engine::Button& button = MakeButton(canvas, "button", Vec2(0.0f), Vec2(200.0f), &clicks);
    input().PointerDown(Screen(Vec2(0.0f)));
    Step();
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(button.currentState(), engine::Selectable::State::Pressed);
    // One step sets both the state and the drawn colour, so the pressed look does not fade in over
    // later frames.
    EXPECT_EQ(button.targetGraphic()->drawColor(), button.colors().pressed);
    Step(3);
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(clicks, 0);
    input().PointerUp(Screen(Vec2(0.0f)));
    Step();
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleaseOverAnotherObjectIsNoClick) {
    engine::Canvas& canvas = MakeCanvas();
    int a = 0;
    int b = 0;
    MakeButton(canvas, "a", Vec2(-200.0f, 0.0f), Vec2(100.0f), &a);
    MakeButton(canvas, "b", Vec2(200.0f, 0.0f), Vec2(100.0f), &b);
    input().PointerDown(Screen(Vec2(-200.0f, 0.0f)));
    Step();
    // Press and release find different buttons, and a click needs the same one for both.
    input().PointerUp(Screen(Vec2(200.0f, 0.0f)));
    Step();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(EventSystemTest, DragGoesToTheObjectUnderThePressWithPixelDeltasAndNoClick) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& area = MakeImage(canvas, "area", Vec2(0.0f), Vec2(1080.0f, 1920.0f));
    auto& probe = area.gameObject().AddComponent<uitest::PointerProbe>(journal, "area");
    engine::Image& other = MakeImage(canvas, "other", Vec2(400.0f, 0.0f), Vec2(200.0f));
    other.gameObject().AddComponent<uitest::PointerProbe>(journal, "other");

    // 5 px moves stay under the 10 px threshold; the drag begins at 10 px and its events carry the
    // pixel movement since the previous event, also once the pointer is over another element.
    input().PointerDown(Vec2(100.0f, 300.0f));
    Step();
    input().PointerMove(Vec2(105.0f, 300.0f));
    Step();
    input().PointerMove(Vec2(110.0f, 300.0f));
    Step();
    input().PointerMove(Vec2(140.0f, 310.0f));
    Step();
    input().PointerMove(Screen(Vec2(400.0f, 0.0f)));
    Step();
    input().PointerUp(Screen(Vec2(400.0f, 0.0f)));
    Step();
    // The move to 105 leaves no entry. The one to 110 gives both BeginDrag and the first Drag, and
    // the release gives Up before EndDrag but no Click. Nothing reaches other, though the pointer
    // is let go over it.
    EXPECT_THAT(journal, ElementsAre("area:Down", "area:BeginDrag", "area:Drag", "area:Drag", "area:Drag",
                                     "area:Up", "area:EndDrag"));
    ASSERT_EQ(probe.dragDeltas.size(), 3u);
    // The first delta is just the last 5 px, not the 10 px since the press.
    EXPECT_EQ(probe.dragDeltas[0], Vec2(5.0f, 0.0f));
    EXPECT_EQ(probe.dragDeltas[1], Vec2(30.0f, 10.0f));
    EXPECT_EQ(probe.dragDeltas[2], Screen(Vec2(400.0f, 0.0f)) - Vec2(140.0f, 310.0f));
}

TEST_F(EventSystemTest, PressAndSmallMoveStillClicks) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& area = MakeImage(canvas, "area", Vec2(0.0f), Vec2(400.0f));
    area.gameObject().AddComponent<uitest::PointerProbe>(journal, "area");
    // 9 px in 3 moves: the whole way from the press stays below the 10 px threshold.
    Drag(Screen(Vec2(0.0f)), Screen(Vec2(0.0f)) + Vec2(9.0f, 0.0f), 3);
    EXPECT_THAT(journal, ElementsAre("area:Down", "area:Up", "area:Click"));
}

// A picker beside a scroll view on one object: both see the drag.
class DragNotes : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    // Keeps a reference, so the journal has to outlive the component. The class takes no plain
    // drag events, so moves between begin and end leave no entry.
    explicit DragNotes(std::vector<std::string>& journal) : m_journal(journal) {}
    void OnBeginDrag(engine::PointerEventData&) override { m_journal.push_back("picker:BeginDrag"); }
    void OnEndDrag(engine::PointerEventData&) override { m_journal.push_back("picker:EndDrag"); }

private:
    std::vector<std::string>& m_journal;
};

TEST_F(EventSystemTest, DragReachesEveryHandlerOnTheNearestObjectFromAChild) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& view = MakeImage(canvas, "view", Vec2(0.0f), Vec2(400.0f, 600.0f));
    auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
    view.gameObject().AddComponent<DragNotes>(journal);
    // A drag that starts on the row goes up through the content to the view, where the scroll rect
    // and the notes sit side by side and both have to be told.
    engine::RectTransform& content = MakeRect(view, "content", Vec2(0.0f), Vec2(400.0f, 2000.0f));
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    int rowClicks = 0;
    engine::Button& row = MakeButton(content, "row", Vec2(0.0f), Vec2(400.0f, 50.0f), &rowClicks);

    input().PointerDown(Screen(Vec2(0.0f)));
    Step();
    EXPECT_TRUE(row.isPressed());
    // 100 units are 50 px, well past the 10 px threshold, so this one move begins the drag.
    input().PointerMove(Screen(Vec2(0.0f, 100.0f)));
    Step();
    EXPECT_TRUE(scroll.isDragging());
    EXPECT_FALSE(row.isPressed());  // the row's press ends when the list's drag begins
    EXPECT_THAT(journal, ElementsAre("picker:BeginDrag"));
    input().PointerUp(Screen(Vec2(0.0f, 100.0f)));
    Step();
    EXPECT_THAT(journal, ElementsAre("picker:BeginDrag", "picker:EndDrag"));
    EXPECT_FALSE(scroll.isDragging());
    EXPECT_EQ(rowClicks, 0);
}

TEST_F(EventSystemTest, EveryHandlerOnAnObjectGetsTheEventBeyondTheFirstFew) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& picker = MakeImage(canvas, "picker", Vec2(0.0f), Vec2(100.0f));
    constexpr size_t kHandlers = 11;  // more than are kept without an allocation
    for (size_t i = 0; i < kHandlers; ++i) picker.gameObject().AddComponent<DragNotes>(journal);
    // Execute is given the object directly, with no raycast or press before it, so default event
    // data is enough.
    engine::PointerEventData data;
    EXPECT_TRUE(
        engine::ExecuteEvents::Execute(picker.gameObject(), data, engine::PointerEventType::BeginDrag));
    EXPECT_EQ(journal.size(), kHandlers);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "picker:BeginDrag"), static_cast<long>(kHandlers));
}

TEST_F(EventSystemTest, ARaycastFromInsideAVisitSeesEverythingAndLeavesTheVisitWhole) {
    engine::Canvas& first = MakeCanvas("first");
    MakeImage(first, "a", Vec2(0.0f), Vec2(100.0f));
    engine::Canvas& second = MakeCanvas("second");
    MakeImage(second, "b", Vec2(0.0f), Vec2(100.0f));
    std::vector<std::string> visited;
    std::vector<size_t> innerHits;
    // The raycast goes through the graphics again while the outer visit is still under way. A
    // working list disturbed by that would show up as a missing or repeated name, or as an inner
    // count other than 2.
    events().VisitGraphics([&](engine::Graphic& graphic, engine::Canvas&, const auto&) {
        visited.push_back(graphic.gameObject().name());
        innerHits.push_back(events().RaycastAll(Screen(Vec2(0.0f))).size());
    });
    EXPECT_THAT(visited, ElementsAre("a", "b"));
    EXPECT_THAT(innerHits, ElementsAre(2u, 2u));
}

TEST_F(EventSystemTest, SyntheticPressTakesTheSamePathAsAFinger) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    engine::Button& button =
        MakeButton(canvas, "button", Vec2(100.0f, 200.0f), Vec2(200.0f, 100.0f), &clicks);
    // As a key bind does: raycast at the button's screen position, find the pointer-down handler,
    // send down, then up and click.
    const Vec2 at = *canvas.ScreenPointOf(*button.GetComponent<engine::RectTransform>());
    EXPECT_EQ(at, Screen(Vec2(100.0f, 200.0f)));
    const auto hits = events().RaycastAll(at);
    ASSERT_FALSE(hits.empty());
    // The hit is a graphic; the search starts at its object and goes up to the first one that
    // handles a pointer down, here the button itself.
    engine::GameObject* handler = engine::ExecuteEvents::GetEventHandler(
        hits[0].gameObject.get(), engine::PointerEventType::PointerDown);
    ASSERT_EQ(handler, &button.gameObject());
    engine::PointerEventData data;
    data.position = at;
    // Filled in by hand, as these direct calls go round the event system's own Press.
    data.pointerPress = handler;
    engine::ExecuteEvents::Execute(*handler, data, engine::PointerEventType::PointerDown);
    EXPECT_TRUE(button.isPressed());
    engine::ExecuteEvents::Execute(*handler, data, engine::PointerEventType::PointerUp);
    engine::ExecuteEvents::Execute(*handler, data, engine::PointerEventType::PointerClick);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 1);

    // A synthetic pointer through the event system's own steps.
    engine::PointerEventData pointer;
    events().Press(pointer, at);
    events().Release(pointer, at);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, UiWorksAtTimeScaleZero) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, "button", Vec2(0.0f), Vec2(200.0f), &clicks);
    // Stops scaled time only; steps still run, so input is still handled and the tap clicks.
    engine().time().timeScale = 0.0f;
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ListenerThatRemovesListenersAndDestroysTheButtonIsSafe) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    engine::Button& button = MakeButton(canvas, "button", Vec2(0.0f), Vec2(200.0f), &clicks);
    // Asked below in place of button, which refers to a destroyed object after the tap.
    engine::Ref<engine::GameObject> object(button.gameObject());
    int later = 0;
    // The listeners run in the order they were added: the counter from MakeButton, this one, then
    // the one counting later. This one empties the list that is being run and destroys its owner,
    // so the click has to cope with both while it is still under way.
    button.onClick().AddListener([&] {
        button.onClick().RemoveAllListeners();
        scene().Destroy(button.gameObject());
    });
    button.onClick().AddListener([&] { ++later; });
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(later, 0);  // removed before its turn
    EXPECT_FALSE(object);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, CanvasInThePersistentSceneKeepsWorkingAcrossLoads) {
    engine().scenes().Register("Next", [](engine::Scene&) {});
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, "button", Vec2(0.0f), Vec2(200.0f), &clicks);
    // Has to come before the load, which would otherwise take the canvas away with the old scene.
    engine().scenes().DontDestroyOnLoad(canvas.gameObject());
    engine().scenes().LoadScene("Next");
    Step();
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
