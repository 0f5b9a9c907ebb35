/*
 * Checks toggles, canvas groups, vertical layout groups and dropdowns, both through their setters
 * and through taps on the screen. Widgets with listeners append each reported value to a vector
 * owned by the test, so one comparison covers the values, their order and how often the listener
 * ran. Layout tests build a tree of rectangles, call a rebuild by hand and compare the resulting
 * sizes and positions. Dropdown tests also cast rays into the canvas to see which object is on top
 * at a point.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UIFixture.h"

using engine::Color;
using engine::Vec2;
using testing::ElementsAre;

namespace {

class WidgetsTest : public uitest::UIFixture {
protected:
    // The listener keeps a reference to changes, so the vector must outlive the toggle.
    engine::Toggle& MakeToggle(engine::Canvas& canvas, std::vector<bool>& changes) {
        engine::Image& background = MakeImage(canvas, "toggle", Vec2(0.0f), Vec2(120.0f, 60.0f));
        auto& toggle = background.gameObject().AddComponent<engine::Toggle>();
        engine::Image& mark = MakeImage(background, "check", Vec2(0.0f), Vec2(40.0f));
        // The check mark is the toggle's graphic, and its enabled flag follows the on state.
        toggle.SetGraphic(&mark);
        toggle.onValueChanged().AddListener([&changes](bool on) { changes.push_back(on); });
        return toggle;
    }
};

TEST_F(WidgetsTest, ToggleSetWithoutNotifyingCallsNoListener) {
    engine::Canvas& canvas = MakeCanvas();
    std::vector<bool> changes;
    engine::Toggle& toggle = MakeToggle(canvas, changes);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggle.graphic()->enabled());
    EXPECT_TRUE(changes.empty());
    toggle.SetIsOn(true);  // no change, no call
    EXPECT_TRUE(changes.empty());
    // This is the first reported change. The two taps then flip the toggle on and off, which gives
    // false, true, false.
    toggle.SetIsOn(false);
    EXPECT_FALSE(toggle.graphic()->enabled());
    Tap(Screen(Vec2(0.0f)));
    Tap(Screen(Vec2(0.0f)));
    EXPECT_THAT(changes, ElementsAre(false, true, false));
    toggle.SetInteractable(false);
    Tap(Screen(Vec2(0.0f)));
    // The count is still three, so a tap on a toggle that is not interactable neither flips nor
    // reports.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(WidgetsTest, CanvasGroupAlphaMultipliesItsChildrensColours) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& panel = MakeRect(canvas, "panel", Vec2(0.0f), Vec2(500.0f));
    auto& outer = panel.gameObject().AddComponent<engine::CanvasGroup>();
    engine::Image& logo = MakeImage(panel, "logo", Vec2(0.0f), Vec2(100.0f));
    logo.SetColor(Color{0.2f, 0.4f, 0.6f, 0.8f});
    engine::RectTransform& inner = MakeRect(panel, "inner", Vec2(0.0f), Vec2(100.0f));
    auto& innerGroup = inner.gameObject().AddComponent<engine::CanvasGroup>();
    engine::Image& nested = MakeImage(inner, "nested", Vec2(0.0f), Vec2(10.0f));

    // The groups multiply down the tree: the logo gets 0.8 * 0.5 = 0.4, while the nested image
    // passes through both groups and gets 0.5 * 0.5 = 0.25. Red, green and blue are left alone.
    outer.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.5f);
    const Color drawn = logo.drawColor();
    EXPECT_FLOAT_EQ(drawn.r, 0.2f);
    EXPECT_FLOAT_EQ(drawn.b, 0.6f);
    EXPECT_FLOAT_EQ(drawn.a, 0.4f);
    EXPECT_FLOAT_EQ(nested.drawColor().a, 0.25f);
    // Ignoring its parents, the inner group applies its own 0.5 and nothing from above.
    innerGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(nested.drawColor().a, 0.5f);
    // A disabled group drops out of the product, so the logo is back at its own 0.8.
    outer.SetEnabled(false);
    EXPECT_FLOAT_EQ(logo.drawColor().a, 0.8f);
    outer.SetEnabled(true);
    outer.SetAlpha(0.0f);
    EXPECT_FLOAT_EQ(logo.drawColor().a, 0.0f);
    EXPECT_FLOAT_EQ(logo.color().a, 0.8f);  // the own colour is untouched
}

TEST_F(WidgetsTest, VerticalLayoutStacksActiveRowsAndIgnoresRowsBeingDestroyed) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& list = MakeRect(canvas, "list", Vec2(0.0f), Vec2(400.0f, 0.0f));
    // With the pivot on the top edge, local y 0 is the top of the list and rows have negative
    // positions. The list can then change height without its top moving.
    list.SetPivot(Vec2(0.5f, 1.0f));
    auto& layout = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(10.0f);
    // The order is left, right, top, bottom: 20 above the rows and 5 below them.
    layout.SetPadding({0.0f, 0.0f, 20.0f, 5.0f});
    layout.SetFitHeight(true);
    std::vector<engine::RectTransform*> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(&MakeRect(list, "row", Vec2(0.0f), Vec2(400.0f, 50.0f)));
    // Row 1 is inactive and row 2 is marked for destruction, so rows 0 and 3 are the ones stacked,
    // with one gap of 10 between them.
    rows[1]->gameObject().SetActive(false);
    scene().Destroy(rows[2]->gameObject());  // still there until the frame ends
    layout.Rebuild();
    // The height comes to 135. Rows have their pivot in the middle, hence the extra 25, half a
    // row, in the positions below.
    EXPECT_FLOAT_EQ(list.rect().height, 20.0f + 50.0f + 10.0f + 50.0f + 5.0f);
    // Row tops at the padding, then one row plus spacing further down.
    EXPECT_FLOAT_EQ(rows[0]->transform().localPosition().y, -20.0f - 25.0f);
    EXPECT_FLOAT_EQ(rows[3]->transform().localPosition().y, -20.0f - 60.0f - 25.0f);

    layout.SetControlChildWidth(true);
    layout.SetPadding({30.0f, 10.0f, 0.0f, 0.0f});
    layout.Rebuild();
    // Controlling the width leaves each row the list's 400 less the side padding, 400 - 30 - 10 =
    // 360.
    EXPECT_FLOAT_EQ(rows[0]->rect().width, 360.0f);
    EXPECT_FLOAT_EQ(rows[0]->WorldCorners()[0].x, list.WorldCorners()[0].x + 30.0f * 0.5f);  // 0.5 px/unit
}

// The groups of a canvas, made outer first: the inner one still settles its height before the outer
// one stacks it; groups under an inactive object, under another canvas or destroyed are left alone.
TEST_F(WidgetsTest, RebuildAllPlacesInnerGroupsFirstAndOnlyTheActiveOnesOfTheSubtree) {
    // Each group hangs from its top edge and takes its height from its children, so a rebuild that
    // reached it shows as a changed height.
    const auto makeGroup = [](engine::RectTransform& rect) -> engine::VerticalLayoutGroup& {
        rect.SetPivot(Vec2(0.5f, 1.0f));
        auto& group = rect.gameObject().AddComponent<engine::VerticalLayoutGroup>();
        group.SetFitHeight(true);
        return group;
    };
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& doomed = MakeRect(canvas, "doomed", Vec2(0.0f), Vec2(400.0f, 0.0f));
    makeGroup(doomed);
    // Destruction waits for the end of a frame, so the frame below is needed before the group is
    // really gone.
    scene().Destroy(doomed.gameObject());
    engine().Frame(1.0f / 60.0f);  // the destroyed group is gone before the others are made

    engine::RectTransform& outer = MakeRect(canvas, "outer", Vec2(0.0f), Vec2(400.0f, 0.0f));
    makeGroup(outer);
    // The inner list starts at height 0. If the outer one were stacked first it would count that 0
    // and end at 30 instead of 130.
    engine::RectTransform& inner = MakeRect(outer, "inner", Vec2(0.0f), Vec2(400.0f, 0.0f));
    makeGroup(inner);
    for (int i = 0; i < 2; ++i) MakeRect(inner, "row", Vec2(0.0f), Vec2(400.0f, 50.0f));
    MakeRect(outer, "last", Vec2(0.0f), Vec2(400.0f, 30.0f));
    // The two lists that must be left alone start at 7, a height their 50 unit row could not give,
    // so an unwanted rebuild would show.
    engine::RectTransform& hidden = MakeRect(canvas, "hidden", Vec2(0.0f), Vec2(400.0f, 7.0f));
    engine::RectTransform& hiddenList = MakeRect(hidden, "list", Vec2(0.0f), Vec2(400.0f, 7.0f));
    makeGroup(hiddenList);
    MakeRect(hiddenList, "row", Vec2(0.0f), Vec2(400.0f, 50.0f));
    hidden.gameObject().SetActive(false);
    engine::Canvas& other = MakeCanvas("Other");
    engine::RectTransform& otherList = MakeRect(other, "list", Vec2(0.0f), Vec2(400.0f, 7.0f));
    makeGroup(otherList);
    MakeRect(otherList, "row", Vec2(0.0f), Vec2(400.0f, 50.0f));
    engine::VerticalLayoutGroup::RebuildAll(canvas.gameObject());
    // Two rows of 50 give 100, and the outer list adds its last row of 30 to that. No spacing or
    // padding is set.
    EXPECT_FLOAT_EQ(inner.rect().height, 100.0f);
    EXPECT_FLOAT_EQ(outer.rect().height, 130.0f);
    EXPECT_FLOAT_EQ(hiddenList.rect().height, 7.0f);
    EXPECT_FLOAT_EQ(otherList.rect().height, 7.0f);
}

class DropdownTest : public uitest::UIFixture {
protected:
    // Options are named from "1", so the caption reads one more than the value: value 4 shows "5".
    // The listener keeps a reference to changes, which must outlive the dropdown.
    engine::Dropdown& MakeDropdown(engine::Canvas& canvas, std::vector<int>& changes) {
        engine::Image& box = MakeImage(canvas, "dropdown", Vec2(0.0f, 400.0f), Vec2(300.0f, 90.0f));
        auto& dropdown = box.gameObject().AddComponent<engine::Dropdown>();
        engine::RectTransform& captionRect = MakeRect(box, "caption", Vec2(0.0f), Vec2(300.0f, 90.0f));
        dropdown.SetCaptionText(&captionRect.gameObject().AddComponent<engine::Text>());
        dropdown.AddOptions({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
        dropdown.onValueChanged().AddListener([&changes](int value) { changes.push_back(value); });
        return dropdown;
    }
};

TEST_F(DropdownTest, SelectsByCodeWithOrWithoutNotifyingAndClamps) {
    engine::Canvas& canvas = MakeCanvas();
    std::vector<int> changes;
    engine::Dropdown& dropdown = MakeDropdown(canvas, changes);
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(dropdown.captionText()->text(), "1");
    dropdown.SetValueWithoutNotify(4);
    EXPECT_EQ(dropdown.captionText()->text(), "5");
    // A value past the end is clamped to the last index, 11. Setting 11 again changes nothing, so
    // the listener has run once, and with the clamped value rather than 99.
    dropdown.SetValue(99);
    EXPECT_EQ(dropdown.value(), 11);
    dropdown.SetValue(11);
    EXPECT_THAT(changes, ElementsAre(11));
    // With no options left the value goes back to 0 and the caption is emptied.
    dropdown.ClearOptions();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(dropdown.captionText()->text(), "");
}

TEST_F(DropdownTest, TapOpensTheListOverEverythingAndAnOptionTapSelectsIt) {
    engine::Canvas& canvas = MakeCanvas();
    std::vector<int> changes;
    engine::Dropdown& dropdown = MakeDropdown(canvas, changes);
    int below = 0;
    // Made after the dropdown on the same canvas, this button would be in front of it by creation
    // order.
    MakeButton(canvas, "later button", Vec2(0.0f, 250.0f), Vec2(600.0f, 100.0f), &below);
    Tap(Screen(Vec2(0.0f, 400.0f)));
    ASSERT_TRUE(dropdown.isExpanded());
    const auto items = dropdown.listItems();
    ASSERT_EQ(items.size(), 12u);
    // The second option lies over the later button; the list wins.
    const Vec2 second = *canvas.ScreenPointOf(*items[1]->GetComponent<engine::RectTransform>());
    Tap(second);
    EXPECT_THAT(changes, ElementsAre(1));
    EXPECT_EQ(dropdown.captionText()->text(), "2");
    EXPECT_EQ(below, 0);
    EXPECT_FALSE(dropdown.isExpanded());
    // The dropdown counts as closed right after the tap. One more frame is run before the ray is
    // cast again, and the same point then reaches the button.
    Step();
    const auto hits = events().RaycastAll(second);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject->name(), "later button");
}

TEST_F(DropdownTest, LongListOpensScrolledToTheSelectedOption) {
    engine::Canvas& canvas = MakeCanvas();
    std::vector<int> changes;
    engine::Dropdown& dropdown = MakeDropdown(canvas, changes);  // 12 options: 1080 units, shown 720
    // The last option is chosen because a list opened at its top would not show it: 720 of 1080
    // units is 8 of the 12 rows.
    dropdown.SetValueWithoutNotify(11);
    dropdown.Show();
    const auto items = dropdown.listItems();
    ASSERT_EQ(items.size(), 12u);
    const Vec2 last = *canvas.ScreenPointOf(*items[11]->GetComponent<engine::RectTransform>());
    const auto hits = events().RaycastAll(last);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject.get(), items[11]);
    const Vec2 first = *canvas.ScreenPointOf(*items[0]->GetComponent<engine::RectTransform>());
    // The first option still has a position, but it lies outside the visible part of the list, so
    // a ray there must not find it.
    for (const auto& hit : events().RaycastAll(first))
        EXPECT_NE(hit.gameObject.get(), items[0]);  // scrolled away
    Tap(last);
    EXPECT_TRUE(changes.empty());  // the selected option again: no change
    EXPECT_FALSE(dropdown.isExpanded());
}

TEST_F(DropdownTest, TapOutsideTheOpenListClosesItWithoutReachingWhatIsBelow) {
    engine::Canvas& canvas = MakeCanvas();
    std::vector<int> changes;
    engine::Dropdown& dropdown = MakeDropdown(canvas, changes);
    int elsewhere = 0;
    MakeButton(canvas, "elsewhere", Vec2(0.0f, -700.0f), Vec2(300.0f), &elsewhere);
    Tap(Screen(Vec2(0.0f, 400.0f)));
    ASSERT_TRUE(dropdown.isExpanded());
    // This tap closes the list and is used up by that, so the button under it is not clicked. The
    // same tap once more, with the list closed, does reach the button.
    Tap(Screen(Vec2(0.0f, -700.0f)));
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(elsewhere, 0);
    EXPECT_TRUE(changes.empty());
    Tap(Screen(Vec2(0.0f, -700.0f)));
    EXPECT_EQ(elsewhere, 1);
}

}  // namespace
