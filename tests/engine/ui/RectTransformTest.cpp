/*
 * Checks how anchors, pivot, anchored position and size determine a rect's local position, and
 * that moving the local position feeds back into the anchored one. Each test hangs a child under
 * the same parent, changes one input and compares the outcome with numbers worked by hand. Here y
 * grows upwards and local positions count from the parent's centre.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UIFixture.h"

using engine::Rect;
using engine::Vec2;

namespace {

class RectTransformTest : public uitest::UIFixture {
protected:
    // A 400 x 200 parent centred on a canvas.
    engine::RectTransform& Parent() {
        engine::Canvas& canvas = MakeCanvas();
        return MakeRect(canvas, "parent", Vec2(0.0f), Vec2(400.0f, 200.0f));
    }
};

TEST_F(RectTransformTest, AnchoredPositionIsThePivotFromTheAnchorReference) {
    engine::RectTransform& parent = Parent();
    engine::RectTransform& child = MakeRect(parent, "child", Vec2(0.0f), Vec2(50.0f, 20.0f));
    child.SetAnchors(Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f));  // bottom-right corner of the parent
    child.SetPivot(Vec2(1.0f, 0.0f));
    child.SetAnchoredPosition(Vec2(-10.0f, 5.0f));
    // The anchor lies at (200, -100) from the parent's centre; adding (-10, 5) gives (190, -95).
    EXPECT_EQ(Vec2(child.transform().localPosition()), Vec2(190.0f, -95.0f));
    EXPECT_EQ(child.rect(), (Rect{-50.0f, 0.0f, 50.0f, 20.0f}));
    // Offsets are the child's corners measured from the anchor: with the pivot on the right edge,
    // the left one is at -10 - 50 = -60.
    EXPECT_EQ(child.offsetMin(), Vec2(-60.0f, 5.0f));
    EXPECT_EQ(child.offsetMax(), Vec2(-10.0f, 25.0f));
}

TEST_F(RectTransformTest, StretchedChildFollowsTheParentSize) {
    engine::RectTransform& parent = Parent();
    engine::RectTransform& child = MakeRect(parent, "child", Vec2(0.0f), Vec2(0.0f));
    // Margins in the order left, bottom, right, top: the width is 400 - 10 - 30 = 360, the height
    // 200 - 20 - 40 = 140.
    child.Stretch(10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(child.rect().size(), Vec2(360.0f, 140.0f));
    // The child spans x from -190 to 170 and y from -80 to 60, so its middle is at -10 on both
    // axes.
    EXPECT_EQ(Vec2(child.transform().localPosition()), Vec2(-10.0f, -10.0f));
    parent.SetSizeDelta(Vec2(600.0f, 300.0f));
    EXPECT_EQ(child.rect().size(), Vec2(560.0f, 240.0f));
    EXPECT_EQ(child.offsetMin(), Vec2(10.0f, 20.0f));
}

TEST_F(RectTransformTest, LocalPositionTweensMoveTheAnchoredPosition) {
    engine::RectTransform& parent = Parent();
    engine::RectTransform& logo = MakeRect(parent, "logo", Vec2(0.0f), Vec2(100.0f));
    logo.SetAnchors(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f));
    logo.SetAnchoredPosition(Vec2(200.0f, 0.0f));
    logo.transform().SetLocalPosition(logo.transform().localPosition() - engine::Vec3(700.0f, 0.0f, 0.0f));
    // The anchor is at x = -200, so the logo goes from local 0 to -700, which is -500 from the
    // anchor.
    EXPECT_EQ(logo.anchoredPosition(), Vec2(-500.0f, 0.0f));
}

TEST_F(RectTransformTest, PivotAndAnchorChangesKeepTheAnchoredPosition) {
    engine::RectTransform& parent = Parent();
    engine::RectTransform& child = MakeRect(parent, "child", Vec2(30.0f, 40.0f), Vec2(100.0f));
    child.SetPivot(Vec2(0.0f, 1.0f));
    EXPECT_EQ(child.anchoredPosition(), Vec2(30.0f, 40.0f));
    child.SetAnchors(Vec2(0.0f), Vec2(0.0f));
    EXPECT_EQ(child.anchoredPosition(), Vec2(30.0f, 40.0f));
    // The local position absorbs the change: the corner (-200, -100) plus (30, 40).
    EXPECT_EQ(Vec2(child.transform().localPosition()), Vec2(-170.0f, -60.0f));
}

TEST_F(RectTransformTest, ParentResizeKeepsGrandchildrenAnchored) {
    engine::RectTransform& parent = Parent();
    engine::RectTransform& child = MakeRect(parent, "child", Vec2(0.0f), Vec2(0.0f));
    child.Stretch();
    engine::RectTransform& grandchild = MakeRect(child, "grandchild", Vec2(0.0f), Vec2(10.0f));
    grandchild.SetAnchors(Vec2(1.0f), Vec2(1.0f));
    grandchild.SetAnchoredPosition(Vec2(-5.0f));
    parent.SetSizeDelta(Vec2(800.0f, 400.0f));
    EXPECT_EQ(grandchild.anchoredPosition(), Vec2(-5.0f));
    // Only the parent was resized; the stretched child follows to 800 x 400, its top-right corner
    // at (400, 200), less 5 each way.
    EXPECT_EQ(Vec2(grandchild.transform().localPosition()), Vec2(395.0f, 195.0f));
}

}  // namespace
