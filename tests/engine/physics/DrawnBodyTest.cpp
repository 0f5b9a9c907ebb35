// Bodies the physics steps move are drawn between their poses before and after the last step, also
// when a contact handler moves them, or what they hang below, after the step wrote them back.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/DrawnPoses.h"
#include "engine/core/Engine.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::Vec3;
using physics_test::PhysicsTest;

namespace {

// Runs a move once, when its object's trigger first meets another collider.
class MoveOnContact : public engine::Component {
public:
    explicit MoveOnContact(std::function<void()> move) : m_move(std::move(move)) {}
    void OnTriggerEnter(const engine::Contact&) override {
        if (m_move) std::exchange(m_move, nullptr)();
        moved = true;
    }
    bool moved = false;

private:
    std::function<void()> m_move;
};

struct LateMoveCase {
    const char* name;
    Vec3 bodyShift;    // moved by the handler, after the write-back
    Vec3 holderShift;  // what the body hangs below, moved by the handler
};

class DrawnBody : public PhysicsTest, public testing::WithParamInterface<LateMoveCase> {};

TEST_P(DrawnBody, IsDrawnFromWhereTheStepBeganToWhereItEnded) {
    const LateMoveCase& c = GetParam();
    GameObject& holder = Place("Holder", {0.0f, 0.0f, 0.0f});
    GameObject& runner = Place("Runner", {0.0f, 1.0f, 0.0f}, &holder.transform());
    runner.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    engine::Rigidbody& body = Body(runner, {.useGravity = false});
    body.SetVelocity({50.0f, 0.0f, 0.0f});  // one unit per step
    Box("Post", {4.5f, 1.0f, 0.0f});
    auto& mover = runner.AddComponent<MoveOnContact>([&] {
        runner.transform().SetPosition(runner.transform().position() + c.bodyShift);
        holder.transform().SetPosition(holder.transform().position() + c.holderShift);
    });
    Vec3 began(0.0f);
    for (int i = 0; i < 10 && !mover.moved; ++i) {
        began = runner.transform().position();
        engine().Frame(h());
    }
    ASSERT_TRUE(mover.moved);
    engine().Frame(0.5f * h());  // half of the next step, which does not run yet
    const Vec3 ended = runner.transform().position();
    const Vec3 drawn = engine().drawnPoses().DrawnPosition(runner.transform());
    EXPECT_NEAR(glm::distance(drawn, 0.5f * (began + ended)), 0.0f, 1e-4f)
        << "began " << began.x << "," << began.z << " ended " << ended.x << "," << ended.z << " drawn "
        << drawn.x << "," << drawn.z;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, DrawnBody,
    testing::Values(LateMoveCase{"NothingMovedAfter", Vec3(0.0f), Vec3(0.0f)},
                    LateMoveCase{"BodyMovedAfter", Vec3(0.0f, 0.0f, 10.0f), Vec3(0.0f)},
                    LateMoveCase{"HolderMovedAfter", Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f)}),
    [](const testing::TestParamInfo<LateMoveCase>& info) { return std::string(info.param.name); });

}  // namespace
