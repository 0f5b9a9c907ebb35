/*
 * Checks component lookup by type, on one object and up through its ancestors, for final and
 * non-final component classes. The tests compare the address that comes back with the reference
 * AddComponent returned, so finding another instance of the right type also fails.
 */
#include <gtest/gtest.h>

#include "tests/kit/SceneFixture.h"

namespace {

using engine::Component;

// Final types are found by their exact type, the others by a cast: both kinds side by side, with a
// final type below a base that is asked for too.
class Plain : public Component {};
class Sealed final : public Component {};
class Shape : public Component {};
class Square final : public Shape {};
class OtherSealed final : public Component {};

class GetComponentTest : public testkit::SceneFixture {};

TEST_F(GetComponentTest, FindsEachKindOfTypeAmongOthers) {
    engine::GameObject& object = Spawn();
    auto& plain = object.AddComponent<Plain>();
    auto& square = object.AddComponent<Square>();
    auto& sealed = object.AddComponent<Sealed>();

    EXPECT_EQ(object.GetComponent<Sealed>(), &sealed);
    EXPECT_EQ(object.GetComponent<Square>(), &square);
    EXPECT_EQ(object.GetComponent<Shape>(), &square) << "a final type is still found through its base";
    EXPECT_EQ(object.GetComponent<Plain>(), &plain);
    EXPECT_EQ(object.GetComponent<OtherSealed>(), nullptr);
    // The lookup can start from a component as well and searches the object it sits on.
    EXPECT_EQ(square.GetComponent<Sealed>(), &sealed);
}

TEST_F(GetComponentTest, SkipsAFinalTypeWhoseDestroyIsRequested) {
    engine::GameObject& object = Spawn();
    auto& first = object.AddComponent<Sealed>();
    auto& second = object.AddComponent<Sealed>();
    // No frame is run in this test: a component stops being found as soon as its destruction is
    // requested, and the next one of the same type takes its place.
    scene().Destroy(first);
    EXPECT_EQ(object.GetComponent<Sealed>(), &second);
    scene().Destroy(second);
    EXPECT_EQ(object.GetComponent<Sealed>(), nullptr);
}

TEST_F(GetComponentTest, FindsAFinalTypeOnTheNearestAncestor) {
    engine::GameObject& top = Spawn("top");
    engine::GameObject& middle = Spawn("middle", &top.transform());
    engine::GameObject& leaf = Spawn("leaf", &middle.transform());
    auto& onTop = top.AddComponent<Sealed>();
    // A component of another type on the leaf, which the search must pass over on its way up.
    leaf.AddComponent<Plain>();
    EXPECT_EQ(leaf.GetComponentInParent<Sealed>(), &onTop);
    auto& onMiddle = middle.AddComponent<Sealed>();
    EXPECT_EQ(leaf.GetComponentInParent<Sealed>(), &onMiddle);
    // Moving the leaf past middle must change the answer at once, so a result remembered from the
    // old parent would fail here.
    leaf.transform().SetParent(&top.transform());
    EXPECT_EQ(leaf.GetComponentInParent<Sealed>(), &onTop);
}

}  // namespace
