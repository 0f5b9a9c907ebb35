/*
 * Checks the component that creates a template's objects under its own object when frames start to
 * run. The template's function places and fills the new root, and the tests count children and
 * objects before and after stepping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "framework/CreatePrefab.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Tollvane::CreatePrefab;

class CreatePrefabTest : public testkit::SceneFixture {
protected:
    // A template placed away from its parent's origin, turned and scaled.
    static engine::Template LightRig() {
        // The function receives the newly made root and sets its local placement. The added child
        // shows that a whole subtree is created, not just the root.
        return engine::Template("LightRig", [](engine::GameObject& root) {
            root.transform().SetLocalPosition({1.0f, 4.0f, -2.0f});
            root.transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
            root.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
            root.scene().CreateGameObject("Sun", &root.transform());
        });
    }
};

TEST_F(CreatePrefabTest, CreatesTheTemplateAsAChildBeforeTheFirstFrameWithItsOwnPlacement) {
    engine::GameObject& holder = Spawn("Holder");
    holder.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    holder.AddComponent<CreatePrefab>(CreatePrefab::Settings{LightRig()});
    EXPECT_TRUE(holder.transform().children().empty());  // not on creation

    Step();
    ASSERT_EQ(holder.transform().children().size(), 1u);
    engine::Transform& rig = *holder.transform().children().front();
    EXPECT_EQ(rig.gameObject().name(), "LightRig");
    EXPECT_EQ(rig.localPosition(), engine::Vec3(1.0f, 4.0f, -2.0f));
    EXPECT_NEAR(rig.localEulerAngles().x, 50.0f, 1e-3f);
    // An angle of -30 reads back as 330, the same turn in the range from 0 to 360.
    EXPECT_NEAR(rig.localEulerAngles().y, 330.0f, 1e-3f);
    EXPECT_EQ(rig.localScale(), engine::Vec3(2.0f));
    // The holder is moved but not turned or scaled, so the world position is the plain sum, 10 + 1
    // along x.
    EXPECT_EQ(rig.position(), engine::Vec3(11.0f, 4.0f, -2.0f));
    EXPECT_EQ(rig.children().size(), 1u);

    Step(5);
    EXPECT_EQ(holder.transform().children().size(), 1u);  // once only
}

TEST_F(CreatePrefabTest, WithoutATemplateNothingIsCreated) {
    engine::GameObject& holder = Spawn("Holder");
    holder.AddComponent<CreatePrefab>(CreatePrefab::Settings{});
    // Counted after the component is added, so a difference could only come from the frame.
    const size_t objects = scene().objectCount();
    Step();
    EXPECT_EQ(scene().objectCount(), objects);
}

}  // namespace
