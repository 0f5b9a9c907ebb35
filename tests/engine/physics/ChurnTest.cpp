/*
 * Random edits are made to a physics scene both between steps and from inside its contact hooks,
 * and after each step the world's object count is compared with a count worked out from the scene
 * alone. One generator drives spawning, outside edits and the handlers, so the order of draws ties
 * them together. The expected count is rebuilt from the object tree each frame and shares no
 * bookkeeping with the world it checks.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;
using physics_test::PhysicsTest;

namespace {

// Changes things at random from inside contact hooks: the world must apply them safely.
class Mischief : public engine::Component {
public:
    Mischief(std::mt19937& random, int& acts) : m_random(random), m_acts(acts) {}
    void OnTriggerEnter(const engine::Contact& contact) override { Act(contact); }
    void OnCollisionEnter(const engine::Contact& contact) override { Act(contact); }

private:
    // Both hooks end here, so a trigger contact and a solid one can cause the same changes. One
    // draw picks the victim: cases 0, 1, 2 and 4 hit the other side, while 3 and the default
    // change this component's own object.
    void Act(const engine::Contact& contact) {
        ++m_acts;
        auto* other = static_cast<Collider*>(contact.otherCollider);
        switch (m_random() % 6) {
            case 0:
                other->SetEnabled(false);
                break;
            case 1:
                other->SetIsTrigger(!other->isTrigger());
                break;
            case 2:
                scene().Destroy(*contact.other);
                break;
            case 3:
                if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(!body->isKinematic());
                break;
            case 4:
                contact.other->SetActive(false);
                break;
            default:
                transform().SetParent(&contact.other->transform());
                break;
        }
    }
    std::mt19937& m_random;
    int& m_acts;
};

class ChurnTest : public PhysicsTest {
protected:
    // The fixed seed repeats the same draws on each run. Adding, removing or reordering a draw
    // anywhere shifts all later ones and so gives a different scenario.
    std::mt19937 random{1234};
    int acts = 0;  // changes made from contact hooks

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    // Walks the tree with an explicit stack instead of recursion; a parent is listed before its
    // children.
    std::vector<GameObject*> AllObjects() {
        std::vector<GameObject*> all;
        std::vector<GameObject*> stack = scene().rootObjects();
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            all.push_back(object);
            for (engine::Transform* child : object->transform().children())
                stack.push_back(&child->gameObject());
        }
        return all;
    }

    void SpawnOne() {
        GameObject& object = Place("Thing", {Uniform(-3, 3), Uniform(0, 4), Uniform(-3, 3)});
        const bool trigger = random() % 2;
        if (random() % 2) {
            object.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = trigger});
        } else {
            object.AddComponent<engine::SphereCollider>(engine::SphereColliderDesc{.isTrigger = trigger});
        }
        // About half the things get no body and stay static unless an ancestor carries one.
        if (random() % 2) Body(object, {.useGravity = random() % 2 == 0, .isKinematic = random() % 3 == 0});
        if (random() % 3 == 0) object.AddComponent<Mischief>(random, acts);
    }

    void Disturb(const std::vector<GameObject*>& objects) {
        // The list must not be empty, as its size is the divisor. Both picks can land on the same
        // object.
        GameObject& object = *objects[random() % objects.size()];
        GameObject& other = *objects[random() % objects.size()];
        auto* collider = object.GetComponent<Collider>();
        auto* body = object.GetComponent<Rigidbody>();
        switch (random() % 9) {
            case 0:
                if (collider) collider->SetEnabled(!collider->enabled());
                break;
            case 1:
                if (collider) collider->SetIsTrigger(!collider->isTrigger());
                break;
            case 2:
                object.SetActive(!object.activeSelf());
                break;
            case 3:
                if (body) body->SetIsKinematic(!body->isKinematic());
                break;
            case 4:
                // The chosen parent may be the object itself or one of its descendants, so
                // requests that would form a cycle reach SetParent too.
                object.transform().SetParent(random() % 2 ? &other.transform() : nullptr);
                break;
            case 5:
                scene().Destroy(object);
                break;
            case 6:
                if (body)
                    scene().Destroy(*body);
                else
                    Body(object);
                break;
            case 7:
                // The range stays above zero, so no collider is scaled flat or mirrored.
                object.transform().SetLocalScale(Vec3(Uniform(0.5f, 2.0f)));
                break;
            default:
                object.transform().SetPosition({Uniform(-3, 3), Uniform(0, 4), Uniform(-3, 3)});
                break;
        }
    }

    // Bullet objects the scene should have now: one per body in the world (two when it carries both
    // solid and trigger colliders) and one per static collider.
    int ExpectedObjects() {
        struct Carried {
            bool solid = false;
            bool trigger = false;
        };
        std::map<Rigidbody*, Carried> bodies;
        int statics = 0;
        for (GameObject* object : AllObjects()) {
            if (!object->activeInHierarchy()) continue;
            // Indexing the map inserts an entry even when nothing is assigned, so an enabled body
            // without colliders still counts as one.
            if (auto* body = object->GetComponent<Rigidbody>(); body && body->enabled()) bodies[body];
            for (Collider* collider : object->GetComponents<Collider>()) {
                if (!collider->enabled()) continue;
                Rigidbody* owner = nullptr;
                // The search starts at the collider's own object and the nearest enabled body
                // wins; a disabled one is passed over and the climb goes on.
                for (engine::Transform* t = &object->transform(); t && !owner; t = t->parent()) {
                    auto* body = t->gameObject().GetComponent<Rigidbody>();
                    if (body && body->enabled()) owner = body;
                }
                if (!owner) {
                    ++statics;
                    continue;
                }
                (collider->isTrigger() ? bodies[owner].trigger : bodies[owner].solid) = true;
            }
        }
        int count = statics;
        // The bool adds 0 or 1: with 3 statics, one bare body and one body carrying both kinds,
        // the count is 3 + 1 + 2 = 6.
        for (const auto& [body, carried] : bodies) count += 1 + (carried.solid && carried.trigger);
        return count;
    }
};

TEST_F(ChurnTest, RandomChangesFromCodeAndHandlersKeepTheWorldInStepWithTheScene) {
    Ground();
    for (int i = 0; i < 30; ++i) SpawnOne();
    for (int frame = 0; frame < 400; ++frame) {
        // Taken before the edits, so something spawned this frame can first be picked in the next.
        std::vector<GameObject*> objects = AllObjects();
        for (int i = 0; i < 3; ++i) Disturb(objects);
        if (random() % 2) SpawnOne();
        Step();
        // Compared after the step, so changes made by handlers during it must have reached the
        // world as well.
        ASSERT_EQ(world().objectCount(), ExpectedObjects()) << "after frame " << frame;
    }
    // Keeps the test from passing when the handlers hardly ever ran.
    EXPECT_GT(acts, 20);
}

}  // namespace
