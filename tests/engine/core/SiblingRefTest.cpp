#include <gtest/gtest.h>

#include "engine/core/SiblingRef.h"
#include "tests/kit/SceneFixture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SiblingRef;

class Target final : public Component {};
class Other final : public Component {};

// Reads its sibling every physics step, as a component that drives its object's body does.
class Holder final : public Component {
public:
    SiblingRef<Target> sibling;
    Target* seen = nullptr;
    Target** seenAtDestroy = nullptr;  // outlives the holder

protected:
    void FixedUpdate() override { seen = sibling.get(); }
    void OnDestroy() override {
        if (seenAtDestroy) *seenAtDestroy = sibling.get();
    }
};

class SiblingRefTest : public testkit::SceneFixture {
protected:
    Holder& HolderOf(GameObject& object, Target* target) {
        auto& holder = object.AddComponent<Holder>();
        holder.sibling = {holder, target};
        return holder;
    }
};

// The target's memory goes while the holder lives on; a component made afterwards may take it.
TEST_F(SiblingRefTest, ATargetDestroyedAloneReadsEmptyEvenWhenItsPlaceIsTaken) {
    GameObject& object = Spawn();
    auto& target = object.AddComponent<Target>();
    Holder& holder = HolderOf(object, &target);
    Step(3);  // a few frames hold a physics step
    ASSERT_EQ(holder.seen, &target);

    scene().Destroy(target);
    EXPECT_EQ(holder.sibling.get(), &target) << "destruction takes effect at the end of the frame";
    Step();
    for (int i = 0; i < 8; ++i) object.AddComponent<Target>();
    Step(3);
    EXPECT_EQ(holder.sibling.get(), nullptr);
    EXPECT_EQ(holder.seen, nullptr);
}

TEST_F(SiblingRefTest, AnotherComponentDestroyedAloneLeavesTheTargetRead) {
    GameObject& object = Spawn();
    auto& other = object.AddComponent<Other>();
    auto& target = object.AddComponent<Target>();
    Holder& holder = HolderOf(object, &target);
    scene().Destroy(other);
    Step(2);
    EXPECT_EQ(holder.seen, &target);
    scene().Destroy(target);
    Step();
    EXPECT_EQ(holder.sibling.get(), nullptr);
}

// A target on another object may die with it at any time: it is checked as a Ref is.
TEST_F(SiblingRefTest, ATargetOnAnotherObjectReadsEmptyOnceThatObjectIsDestroyed) {
    GameObject& object = Spawn("holder");
    GameObject& elsewhere = Spawn("target", &object.transform());
    Holder& holder = HolderOf(object, &elsewhere.AddComponent<Target>());
    Step(3);  // a few frames hold a physics step
    ASSERT_NE(holder.seen, nullptr);
    scene().Destroy(elsewhere);
    Step(3);
    EXPECT_EQ(holder.seen, nullptr);
}

// Destroyed with its object, the target still lives through the holder's OnDestroy.
TEST_F(SiblingRefTest, TheTargetLivesThroughTheHoldersOnDestroyWhenTheObjectGoes) {
    GameObject& object = Spawn();
    Holder& holder = HolderOf(object, nullptr);
    auto& target = object.AddComponent<Target>();
    holder.sibling = {holder, &target};
    Target* seenAtDestroy = nullptr;
    holder.seenAtDestroy = &seenAtDestroy;
    Step();
    scene().Destroy(object);
    Step();
    EXPECT_EQ(seenAtDestroy, &target);
}

}  // namespace
