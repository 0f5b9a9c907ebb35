/*
 * Checks how the craft, the hanging person and the object manager are put together by their
 * templates, and which physics layers may touch. Each test instantiates a template and inspects
 * its children, components and starting states without running a frame, so a failure here points
 * at the template and not at behaviour over time. The layer test runs once for each pair in the
 * table at the end, in a fresh scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/rescue/MainGameRescueRope.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

class CraftTemplatesTest : public CraftFixture {
protected:
    // Lists direct children in their order under the root, inactive ones included, which is what
    // lets ElementsAre check the order as well as the names.
    static std::vector<std::string> ChildNames(engine::GameObject& root) {
        std::vector<std::string> names;
        for (engine::Transform* child : root.transform().children())
            names.push_back(child->gameObject().name());
        return names;
    }
    // An animator without a controller counts as lacking the state, so the expectation fails
    // instead of the test crashing on a null pointer.
    static bool HasState(engine::Animator& animator, std::string_view state) {
        return animator.controller() && animator.controller()->HasState(state);
    }
};

TEST_F(CraftTemplatesTest, TheObjectManagerHoldsTheCraftAndItsThreeParents) {
    engine::GameObject& root = scene().Instantiate(content::kObjectManagerTemplate);
    // ElementsAre demands exactly these four names in this order, so adding or moving a child of
    // the template means changing this list.
    EXPECT_THAT(ChildNames(root), testing::ElementsAre(content::kPlayerTemplate, "StageParent",
                                                       "CadaverParent", "CameraTarget"));
    auto& manager = *root.GetComponent<Zephra::MainGameObjectManager>();
    // Comparing addresses shows that the manager refers to the objects inside its own hierarchy,
    // not merely to objects of the right type.
    EXPECT_EQ(manager.player(), Child(root, content::kPlayerTemplate).GetComponent<MainGamePlayer>());
    EXPECT_EQ(manager.cameraTransform(), &Child(root, "CameraTarget").transform());
}

TEST_F(CraftTemplatesTest, TheCraftCarriesItsBodyColliderAnimationAndParts) {
    engine::GameObject& craft = scene().Instantiate(content::kPlayerTemplate);
    // Here the craft may have further children in any order; only these six must be present.
    EXPECT_THAT(ChildNames(craft),
                testing::IsSupersetOf({"Bodies", "BreakSmoke", "ShootDownSmoke", "AvatarUI", "Rig", "Hit"}));
    auto& body = *craft.GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(body.useGravity());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_FLOAT_EQ(body.mass(), content::kCraftMass);
    EXPECT_TRUE(engine::HasConstraint(body.constraints(), engine::RigidbodyConstraints::FreezeRotation));
    // The craft carries two boxes with different roles: a solid one on the root, which collides,
    // and a trigger on Hit, which only reports overlaps.
    EXPECT_FALSE(craft.GetComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_TRUE(Child(craft, "Hit").GetComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_TRUE(HasState(*craft.GetComponent<engine::Animator>(),
                         Zephra::MainGamePlayerBodyManager::kStoreAnimation));
    EXPECT_FALSE(Child(craft, "BreakSmoke").activeSelf());  // hidden on creation
    EXPECT_FALSE(Child(craft, "ShootDownSmoke").activeSelf());
    EXPECT_THAT(ChildNames(Child(craft, "AvatarUI")), testing::ElementsAre(content::kMainGame3DPlayerUI));
    engine::GameObject& rope = Child(Child(craft, "Rig"), "Rope");
    // A kinematic body is moved by code and not by forces, and as a trigger the rope's capsule
    // detects what it overlaps without pushing it.
    EXPECT_TRUE(rope.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(rope.GetComponent<engine::CapsuleCollider>()->isTrigger());
    EXPECT_NE(rope.GetComponent<Zephra::MainGameRescueRope>(), nullptr);
    // The links are counted straight after instantiation, so the template itself must bring all of
    // them.
    EXPECT_EQ(Child(Child(craft, "Rig"), "Links").transform().childCount(),
              static_cast<size_t>(content::kLinkCount));
}

TEST_F(CraftTemplatesTest, TheHangingPersonHasItsAnimationsTriggerAndEffect) {
    engine::GameObject& people = scene().Instantiate(content::kRigHelpPeopleTemplate);
    ASSERT_NE(people.GetComponent<MainGameRigHelpPeople>(), nullptr);
    EXPECT_TRUE(people.GetComponent<engine::CapsuleCollider>()->isTrigger());
    EXPECT_TRUE(people.GetComponent<engine::Rigidbody>()->useGravity());
    engine::GameObject& scale = Child(people, "Scale");
    // The person has two animators, one on Scale and one on the Model below it, so scaling and
    // body movement can play independently of each other.
    EXPECT_TRUE(HasState(*scale.GetComponent<engine::Animator>(), MainGameRigHelpPeople::kScaleAnimation));
    auto& bodyAnimator = *Child(scale, "Model").GetComponent<engine::Animator>();
    EXPECT_TRUE(bodyAnimator.controller()->HasParameter(MainGameRigHelpPeople::kFallTrigger));
    EXPECT_FALSE(Child(people, "CutEffect").activeSelf());
}

struct LayerPair {
    int a;
    int b;
    bool meet;
};

// Inherits the fixture only. GoogleTest does not repeat the tests of CraftTemplatesTest for this
// class, but runs the TEST_P below once per pair.
class CraftLayersTest : public CraftTemplatesTest, public testing::WithParamInterface<LayerPair> {};

TEST_P(CraftLayersTest, OnlyThePairsThatMatterMeet) {
    // The collision matrix is read with a craft and a person in the scene, so the expected pairs
    // hold for a scene that contains both.
    scene().Instantiate(content::kPlayerTemplate);
    scene().Instantiate(content::kPeopleTemplate);
    const auto& world = scene().System<engine::PhysicsWorld>();
    EXPECT_EQ(world.GetLayerCollision(GetParam().a, GetParam().b), GetParam().meet);
}

using content::kCraftLayer;
using content::kEnemyLayer;
using content::kGimmickLayer;
using content::kGroundLayer;
using content::kHangingLayer;
using content::kPeopleLayer;
using content::kRopeLayer;

// Of the layers listed, the rope meets only people. A hanging person also meets gimmicks and
// ground, but not another hanging person, so the members of a chain do not collide with one
// another. Pairs that do not appear here are not checked, so a new layer needs its own rows.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CraftLayersTest,
    testing::Values(
        LayerPair{kCraftLayer, kGroundLayer, true}, LayerPair{kCraftLayer, kGimmickLayer, true},
        LayerPair{kCraftLayer, kEnemyLayer, true}, LayerPair{kCraftLayer, kPeopleLayer, false},
        LayerPair{kCraftLayer, kRopeLayer, false}, LayerPair{kCraftLayer, kHangingLayer, false},
        LayerPair{kRopeLayer, kPeopleLayer, true}, LayerPair{kRopeLayer, kGimmickLayer, false},
        LayerPair{kRopeLayer, kGroundLayer, false}, LayerPair{kRopeLayer, kEnemyLayer, false},
        LayerPair{kHangingLayer, kPeopleLayer, true}, LayerPair{kHangingLayer, kGimmickLayer, true},
        LayerPair{kHangingLayer, kGroundLayer, true}, LayerPair{kHangingLayer, kHangingLayer, false},
        LayerPair{kHangingLayer, kEnemyLayer, false}, LayerPair{kHangingLayer, kRopeLayer, false}));

}  // namespace
}  // namespace crafttest
