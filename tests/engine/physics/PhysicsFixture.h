/*
 * Gives the physics tests a scene whose objects remember their contacts. Place spawns an object
 * with a ContactLog, Ground and Box build on it by adding a box collider, and Body turns such an
 * object into a moving one. A test then runs whole physics steps with FixedSteps and reads the
 * results from the transforms, the world or the log. Bodies are separate from colliders so that a
 * test can choose which objects stay static.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/kit/Recorder.h"
#include "tests/kit/SceneFixture.h"

namespace physics_test {

// Keeps every contact an object receives, with its kind.
class ContactLog : public engine::Component {
public:
    struct Entry {
        bool trigger = false;
        engine::Contact contact;
        std::string other;
    };

    void OnTriggerEnter(const engine::Contact& contact) override { Add(true, contact); }
    void OnCollisionEnter(const engine::Contact& contact) override { Add(false, contact); }

    int Count(bool trigger, const std::string& other) const {
        int count = 0;
        // The comparison yields a bool that adds 0 or 1, so an entry counts when both its kind and
        // the other object's name match.
        for (const Entry& entry : entries) count += entry.trigger == trigger && entry.other == other;
        return count;
    }
    int triggers(const std::string& other) const { return Count(true, other); }
    int collisions(const std::string& other) const { return Count(false, other); }

    std::vector<Entry> entries;

private:
    void Add(bool trigger, const engine::Contact& contact) {
        // The name is copied when the contact arrives, so counting by name does not have to follow
        // the pointer inside the contact later. A contact without another object is filed under
        // "?".
        entries.push_back({trigger, contact, contact.other ? contact.other->name() : std::string("?")});
    }
};

class PhysicsTest : public testkit::SceneFixture {
protected:
    engine::PhysicsWorld& world() { return scene().System<engine::PhysicsWorld>(); }

    // An object at position with a log of the contacts it receives.
    engine::GameObject& Place(const std::string& name, const engine::Vec3& position,
                              engine::Transform* parent = nullptr) {
        engine::GameObject& object = Spawn(name, parent);
        // The position is local: with a parent it is an offset from that parent, without one it is
        // the place in the world.
        object.transform().SetLocalPosition(position);
        object.AddComponent<ContactLog>();
        return object;
    }

    // A static 20 × 1 × 20 floor whose top is at y = 0.
    engine::GameObject& Ground() {
        // The centre lies half the height of 1 below zero, which puts the top at -0.5 + 0.5 = 0.
        engine::GameObject& ground = Place("Ground", {0.0f, -0.5f, 0.0f});
        ground.SetTag("Ground");
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {20.0f, 1.0f, 20.0f}});
        return ground;
    }

    engine::GameObject& Box(const std::string& name, const engine::Vec3& position, bool trigger = false,
                            engine::Vec3 size = engine::Vec3(1.0f)) {
        engine::GameObject& object = Place(name, position);
        object.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = size, .isTrigger = trigger});
        return object;
    }

    engine::Rigidbody& Body(engine::GameObject& object, engine::RigidbodyDesc desc = {}) {
        return object.AddComponent<engine::Rigidbody>(desc);
    }

    // Dereferences the component without a check, so the object must come from Place or a helper
    // built on it.
    static ContactLog& Log(engine::GameObject& object) { return *object.GetComponent<ContactLog>(); }

    // Frames one physics step long each, so exactly this many steps run.
    void FixedSteps(int steps) { engine().RunFrames(steps, engine().time().fixedDeltaTime); }
    float h() { return engine().time().fixedDeltaTime; }
};

}  // namespace physics_test
