// The scale scenario at 650, 2,000 and 4,000 entities: a generated stage (not in the catalogue)
// with fleeing people, 100 enemies chasing and the craft with 50 people hanging from its rope. One
// frame is exactly one 0.02 s physics step with every update, routine and tween of the frame after
// it. Beside it, in the same run, the same bodies and agents on Bullet and DetourCrowd directly: the
// same trigger boxes and capsules with the same pair filter and world settings, the people at the
// game's own speed, velocities set and poses read back every step, the pairs that began touching
// found, and the same agents on the stage's own navigation surface following their destinations by
// the navigation layer's rule (move the path's end when it can, plan anew only after a drift) and
// braking to stand at them.
//
// Both sides are built once per size and then measured in alternating blocks of steps, the order
// swapped every round, so load on the machine falls on both alike. Per block: CPU time of the
// thread and, where the processor's counters can be read (or under callgrind), instructions.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZEPHRA_HAS_CALLGRIND 1
#else
#define ZEPHRA_HAS_CALLGRIND 0
#define RUNNING_ON_VALGRIND 0
#endif

#include "bench/GeneratedStage.h"
#include "bench/RawNavMesh.h"
#include "content/StageLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageInfo.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr int kEnemies = 100;
constexpr int kHanging = 50;
constexpr int kPeoplePerRow = 9;
constexpr float kRowSpacing = 3.0f;
constexpr int kEnemiesPerRow = 10;
constexpr float kCraftHeight = 3.0f;
constexpr int kSettleSteps = 300;  // the crowd gets going, the enemies reach the craft
constexpr int kBlockSteps = 50;    // steps of one side between two switches

bool UnderValgrind() {
    return RUNNING_ON_VALGRIND != 0;
}
// Rounds per repetition (one block of each side per round); one under callgrind, which is slow.
int Rounds() {
    return UnderValgrind() ? 1 : 10;
}

// The people of a size: everyone who is not an enemy or hanging.
int PeopleFor(int entities) {
    return entities - kEnemies - kHanging;
}
float StageLength(int people) {
    const int rows = (people + kPeoplePerRow - 1) / kPeoplePerRow;
    return 40.0f + kRowSpacing * static_cast<float>(rows);
}

Vec3 PersonAt(int i) {
    return Vec3(-8.0f + 2.0f * static_cast<float>(i % kPeoplePerRow), 0.0f,
                20.0f + kRowSpacing * static_cast<float>(i / kPeoplePerRow));
}
Vec3 EnemyAt(int i) {
    return Vec3(-4.5f + static_cast<float>(i % kEnemiesPerRow), 0.0f,
                -6.0f - 1.5f * static_cast<float>(i / kEnemiesPerRow));
}

// A 20 m wide floor from z = -30 to past the goal, the people in rows of nine from z = 20 on, the
// enemies behind.
content::FloorBoxDesc Floor(int people) {
    const float length = StageLength(people) + 40.0f;
    return {Vec3(0.0f, -0.5f, -30.0f + 0.5f * length), Vec3(20.0f, 1.0f, length)};
}

content::StageLayout ScaleStage(int people) {
    content::StageLayout layout;
    layout.length = StageLength(people);
    layout.floor.push_back(Floor(people));
    layout.goal = {Vec3(0.0f, 0.0f, layout.length + 5.0f), content::kGoalTemplate};
    for (int i = 0; i < people; ++i) layout.people.push_back({PersonAt(i), content::kPeopleTemplate});
    for (int i = 0; i < kEnemies; ++i) layout.enemies.push_back({EnemyAt(i), content::kEnemyTemplate});
    return layout;
}

// The stage's navigation data as the stage content makes it: its floor boxes, default settings.
engine::NavMeshData ScaleSurface(int people) {
    std::vector<engine::NavMeshBox> boxes;
    for (const content::FloorBoxDesc& box : ScaleStage(people).floor) boxes.push_back({box.centre, box.size});
    return engine::NavMeshData::FromBoxes(std::move(boxes));
}

// ---- Measuring a block ----

// The thread's own CPU time, so other threads and processes on the core do not count.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Instructions retired in user space by this thread, from the processor's counters; unavailable
// (a virtual machine often has none) when the counter cannot be opened.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof(attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        m_fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (m_fd >= 0) close(m_fd);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool available() const { return m_fd >= 0; }
    double Read() const {
        uint64_t count = 0;
        if (m_fd < 0 || read(m_fd, &count, sizeof(count)) != sizeof(count)) return 0.0;
        return static_cast<double>(count);
    }

private:
    int m_fd = -1;
};

// Under callgrind: the instructions of one block, from a dump of the counts since the last zeroing.
// Callgrind writes each dump to callgrind.out.<pid>.<n> in the working folder.
class CallgrindBlock {
public:
    static void Begin() {
#if ZEPHRA_HAS_CALLGRIND
        CALLGRIND_ZERO_STATS;
#endif
    }
    static double End() {
#if ZEPHRA_HAS_CALLGRIND
        CALLGRIND_DUMP_STATS;
        return NewestDumpTotal();
#else
        return 0.0;
#endif
    }

private:
    static double NewestDumpTotal() {
        namespace fs = std::filesystem;
        const std::string prefix = "callgrind.out." + std::to_string(getpid()) + ".";
        fs::path newest;
        int newestIndex = -1;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const int index = std::atoi(name.c_str() + prefix.size());
            if (index > newestIndex) {
                newestIndex = index;
                newest = entry.path();
            }
        }
        std::ifstream file(newest);
        std::string line;
        double total = 0.0;
        while (std::getline(file, line)) {
            if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
                total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        }
        return total;
    }
};

struct BlockCost {
    double seconds = 0.0;
    double instructions = 0.0;  // 0 when not counted
};

template <typename StepFn>
BlockCost MeasureBlock(const InstructionCounter& counter, StepFn&& step) {
    const bool callgrind = UnderValgrind();
    if (callgrind) CallgrindBlock::Begin();
    const double instructionsBefore = counter.Read();
    const double before = ThreadSeconds();
    for (int i = 0; i < kBlockSteps; ++i) step();
    BlockCost cost;
    cost.seconds = ThreadSeconds() - before;
    if (counter.available()) cost.instructions = counter.Read() - instructionsBefore;
    if (callgrind) cost.instructions = CallgrindBlock::End();
    return cost;
}

// ---- The game on our engine ----

struct ScaleGame {
    explicit ScaleGame(int people)
        : game(ScaleStage(people),
               bench::GeneratedStagePlay{
                   .hanging = kHanging, .craftHeight = kCraftHeight, .settleSteps = kSettleSteps}),
          engine(game.engine()),
          stage(&game.stage()) {}

    void Step() { engine.Frame(kStep); }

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

// A box shape with the margin the physics layer gives it.
btBoxShape Box(const btVector3& half) {
    btBoxShape box(half);
    box.setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
    return box;
}

struct RawPhysics {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> ownedWorld =
        engine::MakeBulletWorld(dispatcher, broadphase, solver, configuration);
    btDiscreteDynamicsWorld& world = *ownedWorld;
    btBoxShape groundShape;
    btBoxShape personShape = Box(btVector3(0.35f, 0.8f, 0.35f));
    btBoxShape enemyShape = Box(btVector3(0.4f, 0.7f, 0.4f));
    btCapsuleShape hangingShape{0.2f, 0.1f};
    btBoxShape craftShape = Box(btVector3(0.6f, 0.4f, 0.9f));
    btCapsuleShape ropeShape{0.3f, 0.9f};
    std::vector<std::unique_ptr<btRigidBody>> objects;
    std::vector<btRigidBody*> people;
    std::vector<btRigidBody*> enemies;
    std::vector<btRigidBody*> hanging;
    std::vector<btTransform> poses;
    std::unordered_map<uint64_t, uint32_t> touching;
    uint32_t stamp = 0;
    size_t began = 0;
    float peopleSpeed = 0.0f;

    RawPhysics(int peopleCount, float speed)
        : groundShape(Box(0.5f * btVector3(20.0f, 1.0f, Floor(peopleCount).size.z))), peopleSpeed(speed) {
        const Vec3 floor = Floor(peopleCount).centre;
        Add(0.0f, groundShape, btVector3(floor.x, floor.y, floor.z), btCollisionObject::CF_STATIC_OBJECT,
            kGroundBit, kGroundMask);
        constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        constexpr int kKinematicTrigger = btCollisionObject::CF_KINEMATIC_OBJECT | kTrigger;
        for (int i = 0; i < peopleCount; ++i) {
            const Vec3 p = PersonAt(i);
            btRigidBody& body =
                Add(1.0f, personShape, btVector3(p.x, 0.8f, p.z), kTrigger, kPeopleBit, kPeopleMask);
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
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
    void Step(const float* enemyPositions) {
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

float Distance2D(const float* a, const float* b) {
    return std::hypot(b[0] - a[0], b[2] - a[2]);
}

// The enemies' crowd as the navigation layer sets up its own, on the same surface, with the same
// rule for following a destination that moves (or stays) and the same braking at the end.
struct RawCrowd {
    static constexpr float kAdjustRange = 1.5f;
    static constexpr float kAdjustTolerance = 0.05f;
    static constexpr float kReplanDistance = 0.5f;
    static constexpr float kArrivedSlack = 1e-3f;
    static constexpr float kSpeed = 9.0f;
    static constexpr float kAcceleration = 40.0f;

    explicit RawCrowd(dtNavMesh* navMesh) : crowd(dtAllocCrowd()), query(dtAllocNavMeshQuery()) {
        // The navigation layer moves path ends with a query of its own, of this many nodes.
        query->init(navMesh, 2048);
        // The navigation layer's capacity: 32, doubled while too small.
        int capacity = 32;
        while (capacity < kEnemies) capacity *= 2;
        crowd->init(capacity, 1.0f, navMesh);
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
        params.maxAcceleration = kAcceleration;
        params.maxSpeed = kSpeed;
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
        requested.assign(3 * kEnemies, 1e9f);
        remaining.assign(kEnemies, 0.0f);
        exact.assign(kEnemies, false);
    }
    ~RawCrowd() {
        dtFreeNavMeshQuery(query);
        dtFreeCrowd(crowd);
    }
    RawCrowd(const RawCrowd&) = delete;
    RawCrowd& operator=(const RawCrowd&) = delete;

    void Plan(int i, const float* goal) {
        const float* extents = crowd->getQueryHalfExtents();
        dtPolyRef ref = 0;
        float target[3];
        crowd->getNavMeshQuery()->findNearestPoly(goal, extents, crowd->getFilter(0), &ref, target);
        crowd->requestMoveTarget(i, ref, target);
        dtVcopy(&requested[3 * i], goal);
        ++plans;
    }

    // Moves the end of the current path onto the goal; false when it cannot land close enough.
    bool Adjust(int i, const float* goal) {
        dtCrowdAgent* agent = crowd->getEditableAgent(i);
        if (!agent->corridor.moveTargetPosition(goal, query, crowd->getFilter(0))) return false;
        dtVcopy(agent->targetPos, agent->corridor.getTarget());
        agent->targetRef = agent->corridor.getLastPoly();
        dtVcopy(&requested[3 * i], goal);
        return Distance2D(agent->corridor.getTarget(), goal) <= kAdjustTolerance;
    }

    void Follow(int i, const float* goal) {
        const dtCrowdAgent* agent = crowd->getAgent(i);
        const unsigned char state = agent->targetState;
        if (state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            return;
        if (state == DT_CROWDAGENT_TARGET_VALID) {
            const float jump = Distance2D(agent->corridor.getTarget(), goal);
            if (jump < 1e-4f) return;
            const bool complete = agent->corridor.getLastPoly() == agent->targetRef;
            if (complete && jump <= kAdjustRange && Adjust(i, goal)) return;
            if (Distance2D(&requested[3 * i], goal) <= kReplanDistance) return;
        }
        Plan(i, goal);
    }

    void Brake(int i) {
        dtCrowdAgent* agent = crowd->getEditableAgent(i);
        float allowed = kSpeed;
        if (exact[i]) {
            const float slack = remaining[i];
            allowed =
                slack <= kArrivedSlack ? 0.0f : std::min(allowed, std::sqrt(2.0f * kAcceleration * slack));
        }
        agent->params.maxSpeed = allowed;
        if (allowed > 0.0f) {
            agent->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        } else {
            agent->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        }
    }

    void Measure(int i) {
        const dtCrowdAgent* agent = crowd->getAgent(i);
        exact[i] = false;
        if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) return;
        float distance = 0.0f;
        const float* from = agent->npos;
        for (int c = 0; c < agent->ncorners; ++c) {
            distance += Distance2D(from, &agent->cornerVerts[c * 3]);
            from = &agent->cornerVerts[c * 3];
        }
        const bool reachesEnd =
            agent->ncorners == 0 || (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
        if (!reachesEnd || agent->ncorners == 0) distance += Distance2D(from, agent->corridor.getTarget());
        remaining[i] = distance;
        exact[i] = reachesEnd;
    }

    // Each agent's destination (its lane behind the craft) followed, one update, positions read back.
    void Step() {
        for (int i = 0; i < kEnemies; ++i) {
            const float goal[3] = {-2.0f + 0.04f * static_cast<float>(i), 0.0f, -2.0f};
            Follow(i, goal);
            Brake(i);
        }
        crowd->update(kStep, nullptr);
        for (int i = 0; i < kEnemies; ++i) {
            Measure(i);
            std::copy_n(crowd->getAgent(i)->npos, 3, &positions[3 * i]);
        }
    }

    dtCrowd* crowd;
    dtNavMeshQuery* query;
    std::vector<float> positions;
    std::vector<float> requested;  // the goal of each agent's last plan or moved end
    std::vector<float> remaining;
    std::vector<bool> exact;
    int plans = 0;
};

struct RawScene {
    explicit RawScene(int people)
        : surface(ScaleSurface(people)),
          // The game's people run at their speed factor times the fixed step, in units a second.
          physics(people, Zephra::MainGameDefine::instance().escapeSpeed() * kStep),
          crowd(surface.mesh()) {
        for (int i = 0; i < kSettleSteps; ++i) Step();
    }
    void Step() {
        crowd.Step();
        physics.Step(crowd.positions.data());
    }

    bench::RawNavMesh surface;
    RawPhysics physics;
    RawCrowd crowd;
};

// Both sides of one size, built once and kept over the repetitions of that size.
struct ScalePair {
    explicit ScalePair(int size) : entities(size), ours(PeopleFor(size)), raw(PeopleFor(size)) {}
    int entities;
    ScaleGame ours;
    RawScene raw;
};

std::unique_ptr<ScalePair>& CurrentPair() {
    static std::unique_ptr<ScalePair> pair;
    return pair;
}

ScalePair& PairFor(int entities) {
    std::unique_ptr<ScalePair>& pair = CurrentPair();
    if (!pair || pair->entities != entities) {
        pair.reset();
        pair = std::make_unique<ScalePair>(entities);
    }
    return *pair;
}

void BM_ScaleFrame(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    ScalePair& pair = PairFor(entities);
    const InstructionCounter counter;
    BlockCost ours;
    BlockCost raw;
    int round = 0;
    const auto add = [](BlockCost& sum, const BlockCost& block) {
        sum.seconds += block.seconds;
        sum.instructions += block.instructions;
    };
    for (auto _ : state) {
        const auto runOurs = [&] { add(ours, MeasureBlock(counter, [&] { pair.ours.Step(); })); };
        const auto runRaw = [&] { add(raw, MeasureBlock(counter, [&] { pair.raw.Step(); })); };
        if (round++ % 2 == 0) {
            runOurs();
            runRaw();
        } else {
            runRaw();
            runOurs();
        }
    }
    const double perEntity = 1.0 / (static_cast<double>(state.iterations()) * kBlockSteps * entities);
    state.counters["entities"] = entities;
    state.counters["ours_us_per_entity"] = 1e6 * ours.seconds * perEntity;
    state.counters["raw_us_per_entity"] = 1e6 * raw.seconds * perEntity;
    state.counters["ratio"] = raw.seconds > 0.0 ? ours.seconds / raw.seconds : 0.0;
    if (ours.instructions > 0.0 && raw.instructions > 0.0) {
        state.counters["ours_instructions_per_entity"] = ours.instructions * perEntity;
        state.counters["raw_instructions_per_entity"] = raw.instructions * perEntity;
        state.counters["instruction_ratio"] = ours.instructions / raw.instructions;
    }
    state.counters["ours_bodies"] =
        static_cast<double>(pair.ours.engine.scenes().active()->System<engine::PhysicsWorld>().objectCount());
    state.counters["raw_bodies"] = static_cast<double>(pair.raw.physics.world.getNumCollisionObjects());
    state.counters["people_left"] = static_cast<double>(pair.ours.stage->escapePeoples().size());
    state.counters["hanging"] = static_cast<double>(Zephra::WorkMainGame::s_rescueNum);
    state.counters["raw_plans"] = static_cast<double>(pair.raw.crowd.plans);
}

BENCHMARK(BM_ScaleFrame)
    ->Arg(650)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(Rounds())
    ->Repetitions(UnderValgrind() ? 1 : 5)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The console report, then per size the medians over the repetitions of both sides and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const int entities = static_cast<int>(run.counters.at("entities").value);
            for (const auto& [name, counter] : run.counters)
                m_values[entities][name].push_back(counter.value);
        }
    }
    void PrintSummary() const {
        std::printf("\nscale frame per entity, medians over repetitions (CPU time of the thread%s):\n",
                    m_values.empty() || !m_values.begin()->second.count("instruction_ratio")
                        ? "; instructions not countable here, run under valgrind --tool=callgrind for them"
                        : ", instructions");
        for (const auto& [entities, values] : m_values) {
            const auto median = [&](const char* name) {
                const auto found = values.find(name);
                return found == values.end() ? 0.0 : Median(found->second);
            };
            std::printf("  %5d entities: ours %.3f us, raw Bullet + DetourCrowd %.3f us, ratio %.3f",
                        entities, median("ours_us_per_entity"), median("raw_us_per_entity"), median("ratio"));
            if (values.count("instruction_ratio")) {
                std::printf("; instructions ours %.0f, raw %.0f, ratio %.3f",
                            median("ours_instructions_per_entity"), median("raw_instructions_per_entity"),
                            median("instruction_ratio"));
            }
            std::printf("\n");
        }
    }

private:
    std::map<int, std::map<std::string, std::vector<double>>> m_values;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CurrentPair().reset();  // before the program's other statics go
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
