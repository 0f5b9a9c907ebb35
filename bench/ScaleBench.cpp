// The scale scenario: a generated stage (not in the catalogue) with 2,000 fleeing people, 100
// enemies chasing and the craft with 50 people hanging from its rope. One frame is exactly one
// 0.02 s physics step with every update, routine and tween of the frame after it; reported per
// entity beside the raw cost of the same bodies and agents on Bullet and DetourCrowd directly:
// the same trigger boxes and capsules with the same pair filter, velocities set and poses read
// back every step, the pairs that began touching found, and the same agents on the stage's own
// navigation surface with their destinations set again every frame, as the enemies do.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/GeneratedStage.h"
#include "bench/RawNavMesh.h"
#include "content/StageLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/stage/MainGameStageInfo.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr int kPeople = 2000;
constexpr int kEnemies = 100;
constexpr int kHanging = 50;
constexpr int kEntities = kPeople + kEnemies + kHanging;
constexpr int kPeoplePerRow = 9;
constexpr float kRowSpacing = 3.0f;
constexpr int kEnemiesPerRow = 10;
constexpr float kLength = 700.0f;
constexpr float kCraftHeight = 3.0f;
constexpr int kSettleSteps = 300;  // the crowd gets going, the enemies reach the craft
constexpr int kMeasuredSteps = 500;

Vec3 PersonAt(int i) {
    return Vec3(-8.0f + 2.0f * static_cast<float>(i % kPeoplePerRow), 0.0f,
                20.0f + kRowSpacing * static_cast<float>(i / kPeoplePerRow));
}
Vec3 EnemyAt(int i) {
    return Vec3(-4.5f + static_cast<float>(i % kEnemiesPerRow), 0.0f,
                -6.0f - 1.5f * static_cast<float>(i / kEnemiesPerRow));
}

// A 20 × 740 floor from z = -30, the people in rows of nine from z = 20 on, the enemies behind.
content::StageLayout ScaleStage() {
    content::StageLayout layout;
    layout.length = kLength;
    layout.floor.push_back({Vec3(0.0f, -0.5f, 340.0f), Vec3(20.0f, 1.0f, 740.0f)});
    layout.goal = {Vec3(0.0f, 0.0f, kLength + 5.0f), content::kGoalTemplate};
    for (int i = 0; i < kPeople; ++i) layout.people.push_back({PersonAt(i), content::kPeopleTemplate});
    for (int i = 0; i < kEnemies; ++i) layout.enemies.push_back({EnemyAt(i), content::kEnemyTemplate});
    return layout;
}

// The stage's navigation data as the stage content makes it: its floor boxes, default settings.
engine::NavMeshData ScaleSurface() {
    std::vector<engine::NavMeshBox> boxes;
    for (const content::FloorBoxDesc& box : ScaleStage().floor) boxes.push_back({box.centre, box.size});
    return engine::NavMeshData::FromBoxes(std::move(boxes));
}

// ---- The game on our engine ----

struct ScaleGame {
    ScaleGame()
        : game(ScaleStage(),
               bench::GeneratedStagePlay{
                   .hanging = kHanging, .craftHeight = kCraftHeight, .settleSteps = kSettleSteps}),
          engine(game.engine()),
          stage(&game.stage()) {}

    bench::GeneratedStage game;
    engine::Engine& engine;
    Zephra::MainGameStageInfo* stage = nullptr;
};

// ---- The same bodies and agents on the libraries directly ----

// Bit per layer, and what each layer meets: the pairs the stage and craft collision tables keep.
enum Group : int {
    kPeopleBit = 1,
    kGroundBit = 2,
    kEnemyBit = 4,
    kHangingBit = 8,
    kCraftBit = 16,
    kRopeBit = 32
};
constexpr int kPeopleMask = kEnemyBit | kHangingBit | kRopeBit;
constexpr int kGroundMask = kHangingBit | kCraftBit;
constexpr int kEnemyMask = kPeopleBit | kCraftBit;
constexpr int kHangingMask = kPeopleBit | kGroundBit;
constexpr int kCraftMask = kGroundBit | kEnemyBit;
constexpr int kRopeMask = kPeopleBit;

struct RawPhysics {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(10.0f, 0.5f, 370.0f)};
    btBoxShape personShape{btVector3(0.35f, 0.8f, 0.35f)};
    btBoxShape enemyShape{btVector3(0.4f, 0.7f, 0.4f)};
    btCapsuleShape hangingShape{0.2f, 0.1f};
    btBoxShape craftShape{btVector3(0.6f, 0.4f, 0.9f)};
    btCapsuleShape ropeShape{0.3f, 0.9f};
    std::vector<std::unique_ptr<btRigidBody>> objects;
    std::vector<btRigidBody*> people;
    std::vector<btRigidBody*> enemies;
    std::vector<btRigidBody*> hanging;
    std::vector<btTransform> poses;
    std::unordered_map<uint64_t, uint32_t> touching;
    uint32_t stamp = 0;
    size_t began = 0;

    RawPhysics() {
        world.setForceUpdateAllAabbs(false);
        Add(0.0f, groundShape, btVector3(0.0f, -0.5f, 340.0f), btCollisionObject::CF_STATIC_OBJECT,
            kGroundBit, kGroundMask);
        constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        constexpr int kKinematicTrigger = btCollisionObject::CF_KINEMATIC_OBJECT | kTrigger;
        for (int i = 0; i < kPeople; ++i) {
            const Vec3 p = PersonAt(i);
            btRigidBody& body =
                Add(1.0f, personShape, btVector3(p.x, 0.8f, p.z), kTrigger, kPeopleBit, kPeopleMask);
            body.setGravity(btVector3(0, 0, 0));
            body.setLinearFactor(btVector3(1, 0, 1));
            body.setAngularFactor(btVector3(0, 0, 0));
            people.push_back(&body);
        }
        for (int i = 0; i < kEnemies; ++i) {
            const Vec3 p = EnemyAt(i);
            enemies.push_back(
                &Add(0.0f, enemyShape, btVector3(p.x, 0.7f, p.z), kKinematicTrigger, kEnemyBit, kEnemyMask));
        }
        for (int i = 0; i < kHanging; ++i) {
            hanging.push_back(
                &Add(0.0f, hangingShape, HangingAt(i), kKinematicTrigger, kHangingBit, kHangingMask));
        }
        Add(0.0f, craftShape, btVector3(0.0f, kCraftHeight, 0.0f), kKinematicTrigger, kCraftBit, kCraftMask);
        Add(0.0f, ropeShape, btVector3(0.0f, kCraftHeight - 0.75f, 0.0f), kKinematicTrigger, kRopeBit,
            kRopeMask);
        poses.resize(people.size());
    }
    ~RawPhysics() {
        for (auto& object : objects) world.removeRigidBody(object.get());
    }

    static btVector3 HangingAt(int i) {
        return btVector3(0.0f, kCraftHeight - 1.5f - 0.45f * static_cast<float>(i), 0.0f);
    }

    btRigidBody& Add(float mass, btCollisionShape& shape, const btVector3& position, int flags, int group,
                     int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->setCollisionFlags(flags);
        if (!(flags & btCollisionObject::CF_STATIC_OBJECT)) body->forceActivationState(DISABLE_DEACTIVATION);
        body->setUserIndex(static_cast<int>(objects.size()));
        world.addRigidBody(body.get(), group, mask);
        objects.push_back(std::move(body));
        return *objects.back();
    }

    void TrackContacts() {
        ++stamp;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
            if (manifold.getNumContacts() == 0) continue;
            const auto a = static_cast<uint32_t>(manifold.getBody0()->getUserIndex());
            const auto b = static_cast<uint32_t>(manifold.getBody1()->getUserIndex());
            const uint64_t key = a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
            auto [entry, added] = touching.emplace(key, stamp);
            entry->second = stamp;
            began += added ? 1 : 0;
        }
        std::erase_if(touching, [this](const auto& entry) { return entry.second != stamp; });
    }

    // Velocities in, the kinematic triggers moved to where their agents and links are, one step,
    // poses out, contacts found.
    void Step(const float* enemyPositions, float peopleSpeed) {
        for (btRigidBody* body : people) body->setLinearVelocity(btVector3(0.0f, 0.0f, peopleSpeed));
        for (size_t i = 0; i < enemies.size(); ++i) {
            const float* p = enemyPositions + 3 * i;
            enemies[i]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + 0.7f, p[2])));
        }
        for (size_t i = 0; i < hanging.size(); ++i) {
            hanging[i]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), HangingAt(static_cast<int>(i))));
        }
        world.stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < people.size(); ++i) poses[i] = people[i]->getWorldTransform();
        TrackContacts();
    }
};

// The enemies' crowd as the navigation layer sets up its own, on the same surface.
struct RawCrowd {
    explicit RawCrowd(dtNavMesh* navMesh) : crowd(dtAllocCrowd()) {
        crowd->init(128, 1.0f, navMesh);
        dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
        avoidance.velBias = 0.5f;
        avoidance.adaptiveDivs = 7;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &avoidance);
        crowd->getEditableFilter(0)->setIncludeFlags(0x01);
        dtCrowdAgentParams params{};
        params.radius = 0.35f;
        params.height = 1.4f;
        params.maxAcceleration = 40.0f;
        params.maxSpeed = 9.0f;
        params.collisionQueryRange = params.radius * 12.0f;
        params.pathOptimizationRange = params.radius * 30.0f;
        params.separationWeight = 2.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        for (int i = 0; i < kEnemies; ++i) {
            const Vec3 start = EnemyAt(i);
            crowd->addAgent(&start.x, &params);
        }
        positions.resize(3 * kEnemies);
    }
    ~RawCrowd() { dtFreeCrowd(crowd); }

    // Each agent's destination again (a lane behind the craft), one update, positions read back.
    void Step() {
        const float* extents = crowd->getQueryHalfExtents();
        const dtNavMeshQuery* query = crowd->getNavMeshQuery();
        for (int i = 0; i < kEnemies; ++i) {
            const float goal[3] = {-2.0f + 0.04f * static_cast<float>(i), 0.0f, -2.0f};
            dtPolyRef ref = 0;
            float target[3];
            query->findNearestPoly(goal, extents, crowd->getFilter(0), &ref, target);
            crowd->requestMoveTarget(i, ref, target);
        }
        crowd->update(kStep, nullptr);
        for (int i = 0; i < kEnemies; ++i) std::copy_n(crowd->getAgent(i)->npos, 3, &positions[3 * i]);
    }

    dtCrowd* crowd;
    std::vector<float> positions;
};

void PerEntity(benchmark::State& state) {
    state.counters["entities"] = kEntities;
    state.counters["per_entity"] = benchmark::Counter(
        kEntities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScaleFrameOurs(benchmark::State& state) {
    ScaleGame game;
    for (auto _ : state) game.engine.Frame(kStep);
    state.counters["people_left"] = static_cast<double>(game.stage->escapePeoples().size());
    state.counters["hanging"] = static_cast<double>(Zephra::WorkMainGame::s_rescueNum);
    state.counters["bodies"] =
        static_cast<double>(game.engine.scenes().active()->System<engine::PhysicsWorld>().objectCount());
    PerEntity(state);
}

void BM_ScaleFrameRaw(benchmark::State& state) {
    const bench::RawNavMesh surface(ScaleSurface());
    RawPhysics physics;
    RawCrowd crowd(surface.mesh());
    for (int i = 0; i < kSettleSteps; ++i) {
        crowd.Step();
        physics.Step(crowd.positions.data(), 2.5f);
    }
    for (auto _ : state) {
        crowd.Step();
        physics.Step(crowd.positions.data(), 2.5f);
    }
    benchmark::DoNotOptimize(physics.poses.data());
    state.counters["began"] = static_cast<double>(physics.began);
    state.counters["bodies"] = static_cast<double>(physics.world.getNumCollisionObjects());
    PerEntity(state);
}

void Runs(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(kMeasuredSteps)->Repetitions(5)->DisplayAggregatesOnly(true);
    benchmark->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ScaleFrameOurs)->Apply(Runs);
BENCHMARK(BM_ScaleFrameRaw)->Apply(Runs);

// The console report, then both medians per entity and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    void PrintRatio() const {
        const auto ours = m_median.find("BM_ScaleFrameOurs");
        const auto raw = m_median.find("BM_ScaleFrameRaw");
        if (ours == m_median.end() || raw == m_median.end() || raw->second <= 0.0) return;
        std::printf(
            "\nscale frame, median of 5 runs (%d entities): ours %.1f us (%.3f us/entity), "
            "raw Bullet + DetourCrowd %.1f us (%.3f us/entity), ratio %.3f\n",
            kEntities, ours->second, ours->second / kEntities, raw->second, raw->second / kEntities,
            ours->second / raw->second);
    }

private:
    std::map<std::string, double> m_median;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
