// One physics step of a crowd of velocity-driven bodies (box triggers whose velocity is set every
// step, standing on a static ground, as the fleeing people are) with a few kinematic triggers swept
// through them by code, through our physics layer and through Bullet directly, in the same program.
// Both sides do the same work per step: set every velocity, move the kinematic triggers, step once,
// hand every pose back (to transforms, or to an array) and find the pairs that began touching.
// Prints the cost per entity of each and their ratio (our layer's overhead).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;
constexpr int kWarmUpSteps = 10;

// Forward speeds the bodies cycle through, so neighbours drift into and out of each other.
const std::array<float, 64>& SpeedTable() {
    static const std::array<float, 64> s_table = [] {
        std::array<float, 64> speeds{};
        for (size_t i = 0; i < speeds.size(); ++i)
            speeds[i] = 2.0f * std::sin(static_cast<float>(i) * 0.0982f);
        return speeds;
    }();
    return s_table;
}

float Speed(int body, int step) {
    return SpeedTable()[static_cast<size_t>(body + step) & 63u];
}

// Grid placement of body i of n, standing on the ground (top at y = 0).
engine::Vec3 GridPosition(int i, int n) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const int column = i % columns;
    const int row = i / columns;  // whole rows
    return {static_cast<float>(column) * kSpacing, 0.5f, static_cast<float>(row) * kSpacing};
}

int KinematicCount(int n) {
    return std::max(2, n / 20);
}

// A sweeper k moves along x through the rows of the grid and wraps around.
engine::Vec3 SweeperPosition(int k, int step, int n) {
    const float width = std::ceil(std::sqrt(static_cast<float>(n))) * kSpacing;
    const float x = std::fmod(static_cast<float>(k) * 3.7f + static_cast<float>(step) * 0.1f, width);
    const float z = std::fmod(static_cast<float>(k) * kSpacing * 2.0f, width);
    return {x, 0.5f, z};
}

void ReportPerEntity(benchmark::State& state, int entities) {
    state.counters["per_entity"] =
        benchmark::Counter(static_cast<double>(entities),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- Through our layer ----

// Counts the trigger reports the ground receives, to compare with the direct side.
class ContactCounter : public engine::Component {
public:
    void OnTriggerEnter(const engine::Contact&) override { ++count; }
    size_t count = 0;
};

struct OurScene {
    std::unique_ptr<engine::Engine> engine;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::Transform*> sweepers;
    ContactCounter* groundContacts = nullptr;

    explicit OurScene(int n) : engine(std::make_unique<engine::Engine>()) {
        engine::Log::SetConsoleEnabled(false);
        engine->scenes().Register("Bench", [](engine::Scene&) {});
        engine->scenes().LoadSceneNow("Bench");
        engine::Scene& scene = *engine->scenes().active();
        engine::GameObject& ground = scene.CreateGameObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {1000.0f, 1.0f, 1000.0f}});
        groundContacts = &ground.AddComponent<ContactCounter>();
        for (int i = 0; i < n; ++i) {
            engine::GameObject& person = scene.CreateGameObject("Person");
            person.transform().SetPosition(GridPosition(i, n));
            person.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
            bodies.push_back(
                &person.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{.useGravity = false}));
        }
        for (int k = 0; k < KinematicCount(n); ++k) {
            engine::GameObject& sweeper = scene.CreateGameObject("Sweeper");
            sweeper.transform().SetPosition(SweeperPosition(k, 0, n));
            sweeper.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
            sweeper.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{.isKinematic = true});
            sweepers.push_back(&sweeper.transform());
        }
        world = &scene.System<engine::PhysicsWorld>();
    }

    void Step(int step, int n) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->SetVelocity({0.0f, 0.0f, Speed(static_cast<int>(i), step)});
        }
        for (size_t k = 0; k < sweepers.size(); ++k) {
            sweepers[k]->SetPosition(SweeperPosition(static_cast<int>(k), step, n));
        }
        world->OnFixedStep(kStep);
    }
};

void BM_OurLayer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    OurScene scene(n);
    int step = 0;
    for (; step < kWarmUpSteps; ++step) scene.Step(step, n);
    for (auto _ : state) scene.Step(step++, n);
    state.counters["ground_began"] = static_cast<double>(scene.groundContacts->count);
    ReportPerEntity(state, n);
}

// ---- Bullet directly ----

struct Pose {
    btVector3 position;
    btQuaternion rotation;
};

// Only what the step above needs: the same world set-up, pose hand-back and contact beginnings.
struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The physics layer's own world settings, so the two sides differ only in the layer's work.
    std::unique_ptr<btDiscreteDynamicsWorld> ownedWorld =
        engine::MakeBulletWorld(dispatcher, broadphase, solver, configuration);
    btDiscreteDynamicsWorld& world = *ownedWorld;
    btBoxShape groundShape{btVector3(500.0f, 0.5f, 500.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> objects;
    std::vector<btRigidBody*> bodies;
    std::vector<btRigidBody*> sweepers;
    std::vector<Pose> poses;
    std::unordered_map<uint64_t, uint32_t> touching;
    uint32_t stamp = 0;
    size_t groundBegan = 0;

    explicit RawScene(int n) {
        Add(0.0f, groundShape, btVector3(0.0f, -0.5f, 0.0f), btCollisionObject::CF_STATIC_OBJECT);
        for (int i = 0; i < n; ++i) {
            const engine::Vec3 p = GridPosition(i, n);
            btRigidBody& body =
                Add(1.0f, boxShape, btVector3(p.x, p.y, p.z), btCollisionObject::CF_NO_CONTACT_RESPONSE);
            body.setGravity(btVector3(0, 0, 0));
            body.setDamping(0.0f, 0.05f);
            bodies.push_back(&body);
        }
        for (int k = 0; k < KinematicCount(n); ++k) {
            const engine::Vec3 p = SweeperPosition(k, 0, n);
            sweepers.push_back(
                &Add(0.0f, boxShape, btVector3(p.x, p.y, p.z),
                     btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE));
        }
        poses.resize(bodies.size());
    }

    ~RawScene() {
        for (auto& object : objects) world.removeRigidBody(object.get());
    }

    btRigidBody& Add(float mass, btBoxShape& shape, const btVector3& position, int flags) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->setCollisionFlags(flags);
        if (!(flags & btCollisionObject::CF_STATIC_OBJECT)) body->forceActivationState(DISABLE_DEACTIVATION);
        body->setUserIndex(static_cast<int>(objects.size()));
        // Explicit groups, so kinematic-static pairs are found as in our layer.
        world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(body));
        return *objects.back();
    }

    void TrackContacts() {
        ++stamp;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
            if (manifold.getNumContacts() == 0) continue;
            float deepest = manifold.getContactPoint(0).getDistance();
            for (int j = 1; j < manifold.getNumContacts(); ++j)
                deepest = std::min(deepest, manifold.getContactPoint(j).getDistance());
            const auto a = static_cast<uint32_t>(manifold.getBody0()->getUserIndex());
            const auto b = static_cast<uint32_t>(manifold.getBody1()->getUserIndex());
            const uint64_t key = a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
            auto found = touching.find(key);
            if (found != touching.end()) {
                found->second = stamp;
            } else if (deepest <= 0.005f) {
                touching.emplace(key, stamp);
                groundBegan += a == 0 || b == 0;
            }
        }
        std::erase_if(touching, [this](const auto& entry) { return entry.second != stamp; });
    }

    void Step(int step, int n) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->setLinearVelocity(btVector3(0.0f, 0.0f, Speed(static_cast<int>(i), step)));
        }
        for (size_t k = 0; k < sweepers.size(); ++k) {
            const engine::Vec3 p = SweeperPosition(static_cast<int>(k), step, n);
            sweepers[k]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        world.stepSimulation(kStep, 0, kStep);
        for (size_t i = 0; i < bodies.size(); ++i) {
            const btTransform& t = bodies[i]->getWorldTransform();
            poses[i] = {t.getOrigin(), t.getRotation()};
        }
        TrackContacts();
    }
};

void BM_RawBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto scene = std::make_unique<RawScene>(n);
    int step = 0;
    for (; step < kWarmUpSteps; ++step) scene->Step(step, n);
    for (auto _ : state) scene->Step(step++, n);
    benchmark::DoNotOptimize(scene->poses.data());
    state.counters["ground_began"] = static_cast<double>(scene->groundBegan);
    ReportPerEntity(state, n);
}

BENCHMARK(BM_OurLayer)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_RawBullet)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// Prints the usual table, then each size's cost per entity on both sides (the fastest of the
// repetitions) and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            const int n = std::stoi(name.substr(slash + 1));
            const double perStep = run.GetAdjustedRealTime();  // in the run's time unit (µs)
            // The fastest repetition: the least disturbed by whatever else the machine runs.
            auto& side = name.rfind("BM_OurLayer", 0) == 0 ? m_ours : m_raw;
            auto [entry, added] = side.emplace(n, perStep);
            if (!added) entry->second = std::min(entry->second, perStep);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%8s %18s %18s %8s\n", "bodies", "ours ns/entity", "Bullet ns/entity", "ratio");
        for (const auto& [n, ours] : m_ours) {
            auto raw = m_raw.find(n);
            if (raw == m_raw.end()) continue;
            const double entities = static_cast<double>(n);
            std::printf("%8d %18.1f %18.1f %8.3f\n", n, ours * 1000.0 / entities,
                        raw->second * 1000.0 / entities, ours / raw->second);
        }
    }

private:
    std::map<int, double> m_ours;
    std::map<int, double> m_raw;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of both sides interleave, so a busy moment of the machine does not fall on one side
    // only; a flag given on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
