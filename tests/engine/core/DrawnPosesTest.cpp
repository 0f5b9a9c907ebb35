// Drawn poses: what the physics steps move is drawn between its poses before and after the last
// step, at the elapsed fraction of the next; everything else is drawn where it is.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/DrawnPoses.h"
#include "tests/kit/SceneFixture.h"

namespace {

using engine::Vec3;

// Runs a move in every physics step.
class StepMover : public engine::Component {
public:
    explicit StepMover(std::function<void(engine::Transform&)> move) : m_move(std::move(move)) {}
    void FixedUpdate() override { m_move(transform()); }

private:
    std::function<void(engine::Transform&)> m_move;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class DrawnPosesTest : public testkit::SceneFixture {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr float kSpeed = 1.0f;  // units per step

    const engine::DrawnPoses& poses() { return engine().drawnPoses(); }
    Vec3 Drawn(const engine::GameObject& object) { return poses().DrawnPosition(object.transform()); }

    // An object moved +1 along z in every step.
    engine::GameObject& SpawnFlyer() {
        engine::GameObject& flyer = Spawn("Flyer");
        flyer.AddComponent<StepMover>(
            [](engine::Transform& t) { t.SetLocalPosition(t.localPosition() + Vec3(0.0f, 0.0f, kSpeed)); });
        return flyer;
    }
    void Frame(float seconds) { engine().Frame(seconds); }
};

TEST_F(DrawnPosesTest, AMovedObjectIsDrawnAtTheElapsedFractionOfTheStep) {
    engine::GameObject& flyer = SpawnFlyer();
    // Frames of 0.015 s: steps land at 0.02, 0.04 and 0.06 s of frame time 0.015, 0.03, 0.045, 0.06.
    struct Case {
        float simulated;
        float drawn;
    };
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {2.0f, 1.25f}, {3.0f, 2.0f}};
    for (const Case& c : cases) {
        Frame(0.015f);
        EXPECT_NEAR(flyer.transform().position().z, c.simulated, 1e-4f);
        EXPECT_NEAR(Drawn(flyer).z, c.drawn, 1e-4f);
    }
}

TEST_F(DrawnPosesTest, DrawnTimeRunsOneStepBehindAtEveryFrameRate) {
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        engine::GameObject& flyer = SpawnFlyer();
        float last = Drawn(flyer).z;
        for (int i = 0; i < 60; ++i) {
            Frame(frame);
            const float drawn = Drawn(flyer).z;
            // Once the flyer has stepped twice, so that both poses are its own.
            if (i >= 10) {
                EXPECT_NEAR(drawn - last, kSpeed * frame / kStep, 1e-3f) << "frame " << frame << " #" << i;
            }
            last = drawn;
        }
        scene().Destroy(flyer);
        Frame(0.0f);
    }
}

TEST_F(DrawnPosesTest, ChildrenAreDrawnWithTheirMovedParentAndSoAreChildrenSetInTheSameStep) {
    engine::GameObject& flyer = SpawnFlyer();
    engine::GameObject& rider = Spawn("Rider", &flyer.transform());
    rider.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // Placed in world space after the parent moved in the step: it began where the parent was.
    engine::GameObject& placed = Spawn("Placed", &flyer.transform());
    placed.AddComponent<StepMover>([&flyer](engine::Transform& t) {
        t.SetPosition(flyer.transform().position() + Vec3(0.0f, -1.0f, 0.0f));
    });
    Frame(0.02f);  // the first step places it from where it was made
    Frame(0.02f);
    Frame(0.01f);  // half a step into the next
    ExpectNear(Drawn(rider), {1.0f, 0.0f, 1.5f});
    ExpectNear(Drawn(placed), {0.0f, -1.0f, 1.5f});
}

TEST_F(DrawnPosesTest, ChangesOutsideTheStepsShowAtOnce) {
    engine::GameObject& still = Spawn("Still");
    engine::GameObject& flyer = SpawnFlyer();
    Frame(0.03f);  // one step, half of the next elapsed
    still.transform().SetPosition({5.0f, 0.0f, 0.0f});
    ExpectNear(Drawn(still), {5.0f, 0.0f, 0.0f});
    // A teleport of a moved object in Update: at once, still half a step behind its new place.
    flyer.transform().SetPosition({0.0f, 0.0f, 100.0f});
    ExpectNear(Drawn(flyer), {0.0f, 0.0f, 99.5f});
    // And the next step moves on from there, no sweep back over the jump.
    Frame(0.02f);
    ExpectNear(Drawn(flyer), {0.0f, 0.0f, 100.5f});
}

TEST_F(DrawnPosesTest, AnObjectReparentedInAStepIsDrawnWhereItEnds) {
    engine::GameObject& flyer = SpawnFlyer();
    engine::GameObject& holder = Spawn("Holder");
    holder.transform().SetPosition({0.0f, 10.0f, 0.0f});
    engine::GameObject& hopper = Spawn("Hopper");
    bool hop = false;
    hopper.AddComponent<StepMover>([&](engine::Transform& t) {
        t.SetPosition(t.position() + Vec3(1.0f, 0.0f, 0.0f));
        if (hop) t.SetParent(&holder.transform(), false);
    });
    Frame(0.02f);
    hop = true;
    Frame(0.03f);
    hop = false;
    const Vec3 ended = hopper.transform().position();
    ExpectNear(Drawn(hopper), ended);
    EXPECT_NE(Drawn(flyer).z, flyer.transform().position().z);  // while the flyer is still drawn behind
}

TEST_F(DrawnPosesTest, ObjectsThatStopMovingAreDrawnWhereTheyAreAndDestroyedOnesAreForgotten) {
    engine::GameObject& flyer = SpawnFlyer();
    engine::GameObject& doomed = SpawnFlyer();
    Frame(0.03f);
    EXPECT_EQ(poses().movedCount(), 2u);
    flyer.GetComponent<StepMover>()->SetEnabled(false);
    scene().Destroy(doomed);
    Frame(0.02f);
    EXPECT_EQ(poses().movedCount(), 0u);
    ExpectNear(Drawn(flyer), flyer.transform().position());
}

TEST_F(DrawnPosesTest, RotationsAreDrawnPartWay) {
    engine::GameObject& spinner = Spawn("Spinner");
    spinner.AddComponent<StepMover>([](engine::Transform& t) {
        t.SetLocalRotation(engine::QuatFromEuler({0.0f, 90.0f, 0.0f}) * t.localRotation());
    });
    Frame(0.02f);
    Frame(0.01f);
    const Vec3 forward = poses().DrawnRotation(spinner.transform()) * Vec3(0.0f, 0.0f, 1.0f);
    ExpectNear(forward, engine::QuatFromEuler({0.0f, 45.0f, 0.0f}) * Vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
