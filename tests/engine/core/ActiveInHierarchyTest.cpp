/*
 * Checks that an object's active state in the hierarchy stays right through activation,
 * reparenting and building from templates, and that components are updated to match. UpdateCounter
 * shows whether an update took place, while ActOnce and Actor make changes from inside an update
 * pass. There spawn order matters, because a change can still affect components later in the pass
 * but not those already passed. The five objects from SetUp come first in that order. The later
 * tests cover components left out of the pass while asleep, which must return on waking, and in
 * their old place.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/kit/Recorder.h"
#include "tests/kit/SceneFixture.h"

using engine::Component;
using engine::GameObject;

namespace {

// Counts the frames it was updated in.
class UpdateCounter : public Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// Runs an action once, from its first Update.
class ActOnce : public Component {
public:
    explicit ActOnce(std::function<void()> action) : m_action(std::move(action)) {}

protected:
    void Update() override {
        // The member is emptied before the action runs, so later updates find nothing to do.
        if (m_action) std::exchange(m_action, nullptr)();
    }

private:
    std::function<void()> m_action;
};

// Runs the action it is handed at its next Update.
class Actor : public Component {
public:
    std::function<void()> next;

protected:
    void Update() override {
        // Emptied before the call, so an action may store a new next for the following Update
        // without having it wiped on return.
        if (next) std::exchange(next, nullptr)();
    }
};

// The definition the kept flag must agree with: the object and every ancestor active.
bool WalkedActive(const GameObject& object) {
    // Starts at the object itself and reads activeSelf alone, so the result does not depend on the
    // flag it is compared with.
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
    }
    return true;
}

class ActiveInHierarchyTest : public testkit::SceneFixture {
protected:
    // a ─ b ─ c, a ─ d, and e, a root of its own that starts inactive.
    enum : int { A, B, C, D, E, kCount };

    void SetUp() override {
        const std::array<const char*, kCount> names = {"a", "b", "c", "d", "e"};
        // Indices into objects, with -1 for a root. A parent must come before its children, since
        // its object is looked up while the child is spawned.
        const std::array<int, kCount> parents = {-1, A, B, A, -1};
        for (int i = 0; i < kCount; ++i) {
            engine::Transform* parent = parents[i] < 0 ? nullptr : &objects[parents[i]]->transform();
            objects[i] = &Spawn(names[i], parent);
            counters[i] = &objects[i]->AddComponent<UpdateCounter>();
        }
        objects[E]->SetActive(false);
        // Lets the active counters start here, so tests that compare counts begin with components
        // already running.
        Step();
    }

    // A negative parent makes the child a root.
    void Reparent(int child, int parent) {
        objects[child]->transform().SetParent(parent < 0 ? nullptr : &objects[parent]->transform(), true);
    }

    std::array<GameObject*, kCount> objects{};
    std::array<UpdateCounter*, kCount> counters{};
};

TEST_F(ActiveInHierarchyTest, KeptFlagFollowsActivationAndReparentingAndHooksFollowIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // The expected state of a, b, c, d and e, in that order, once the change is made and one
        // frame has run.
        std::array<bool, kCount> active;
    };
    // The cases build on each other: each starts from the tree and states the previous one left.
    // Moving, adding or removing one changes what the later ones must expect.
    const std::vector<Case> cases = {
        {"b off takes c with it", [&] { objects[B]->SetActive(false); }, {true, false, false, true, false}},
        {"c moved out from under inactive b", [&] { Reparent(C, D); }, {true, false, true, true, false}},
        {"d (holding c) moved under inactive b", [&] { Reparent(D, B); }, {true, false, false, false, false}},
        {"b on again wakes d and c", [&] { objects[B]->SetActive(true); }, {true, true, true, true, false}},
        {"c off under an inactive a stays off when a returns",
         [&] {
             // The tree is now a, b, d, c from top to bottom. c's own switch changes while it is
             // already asleep, and has to be remembered so that a's return wakes b and d but not
             // c.
             objects[A]->SetActive(false);
             objects[C]->SetActive(false);
             objects[A]->SetActive(true);
         },
         {true, true, false, true, false}},
        {"c on under the inactive root e",
         [&] {
             // c was off, so this sets its own switch while e still keeps it asleep. The next
             // case, which turns e on, shows that the switch was kept.
             Reparent(C, E);
             objects[C]->SetActive(true);
         },
         {true, true, false, true, false}},
        {"e on", [&] { objects[E]->SetActive(true); }, {true, true, true, true, true}},
        {"b made a root, then a off",
         [&] {
             // b takes d along, so turning a off reaches neither of them.
             Reparent(B, -1);
             objects[A]->SetActive(false);
         },
         {false, true, true, true, true}},
        {"b (holding d) back under the inactive a",
         [&] { Reparent(B, A); },
         {false, false, true, false, true}},
        {"a on", [&] { objects[A]->SetActive(true); }, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<int, kCount> before{};
        // Counts add up across cases, so the check below uses the difference made by this case's
        // single frame.
        for (int i = 0; i < kCount; ++i) before[i] = counters[i]->updates;
        c.change();
        Step();
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(objects[i]->name());
            EXPECT_EQ(objects[i]->activeInHierarchy(), c.active[i]);
            // Also checked against the walk up the parents, so the flag is not judged by the
            // hand-written table alone.
            EXPECT_EQ(objects[i]->activeInHierarchy(), WalkedActive(*objects[i]));
            EXPECT_EQ(counters[i]->isActiveAndEnabled(), c.active[i]);
            // Exactly one update when active: a component must be neither missed after a change
            // nor updated twice.
            EXPECT_EQ(counters[i]->updates - before[i], c.active[i] ? 1 : 0);
        }
    }
}

TEST_F(ActiveInHierarchyTest, ChangesMadeDuringAPassApplyToTheRestOfThatPass) {
    // The objects acted on come after the actor in the pass.
    GameObject* p = nullptr;
    // These are captured by reference and filled in further down. That is in time, because the
    // action first runs in the Step after they are set.
    GameObject* s = nullptr;
    GameObject* r = nullptr;
    UpdateCounter* added = nullptr;
    UpdateCounter* addedAsleep = nullptr;
    Spawn("actor").AddComponent<ActOnce>([&] {
        p->SetActive(false);                              // q's counter stops in this very pass
        s->transform().SetParent(&r->transform(), true);  // s under the inactive r
        // The first child of p is q, so this counter is added under an object that has just gone
        // inactive.
        added = &p->transform().GetChild(0)->gameObject().AddComponent<UpdateCounter>();
        addedAsleep = &r->AddComponent<UpdateCounter>();
        // a is active, so this counter is awake, but it joins a pass that is already under way.
        objects[A]->AddComponent<UpdateCounter>();
    });
    p = &Spawn("p");
    GameObject& q = Spawn("q", &p->transform());
    UpdateCounter& qCounter = q.AddComponent<UpdateCounter>();
    s = &Spawn("s");
    UpdateCounter& sCounter = s->AddComponent<UpdateCounter>();
    r = &Spawn("r");
    r->SetActive(false);
    UpdateCounter& after = Spawn("after").AddComponent<UpdateCounter>();
    Step();  // everything starts, the actor acts
    // Neither counter got even its first update, since the actor put both to sleep before the pass
    // reached them.
    EXPECT_EQ(qCounter.updates, 0);
    EXPECT_EQ(sCounter.updates, 0);
    // Shows that the pass went on to its end after the changes.
    EXPECT_EQ(after.updates, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->isActiveAndEnabled());
    EXPECT_FALSE(addedAsleep->isActiveAndEnabled());

    // The first is the counter from SetUp, the second the one the actor added.
    const std::vector<UpdateCounter*> onA = objects[A]->GetComponents<UpdateCounter>();
    ASSERT_EQ(onA.size(), 2u);
    EXPECT_TRUE(onA[1]->isActiveAndEnabled());
    EXPECT_EQ(onA[1]->updates, 0);  // added during the pass: starts in the next frame
    Step();
    EXPECT_EQ(onA[1]->updates, 1);

    p->SetActive(true);
    // Reaches s as well, which the actor moved under r.
    r->SetActive(true);
    Step();
    for (const UpdateCounter* counter : {&qCounter, &sCounter, added, addedAsleep}) {
        EXPECT_TRUE(counter->isActiveAndEnabled());
        // Exactly one: nothing ran while they slept, and the frame after waking counts once.
        EXPECT_EQ(counter->updates, 1);
    }
}

TEST_F(ActiveInHierarchyTest, ObjectsBuiltUnderAnInactiveParentStayAsleepUntilItTurnsOn) {
    GameObject* built = nullptr;
    // The function builds the content under the root it is given. It runs during Instantiate, so
    // built is set once that returns.
    engine().templates().Register("Pair", [&built](GameObject& root) {
        GameObject& child = root.scene().CreateGameObject("child", &root.transform());
        child.AddComponent<UpdateCounter>();
        root.SetActive(false);  // inside the build: no hooks yet, but the child reads inactive
        EXPECT_FALSE(child.activeInHierarchy());
        built = &child;
    });
    // The parent a is active, so the root's own switch is what keeps the child asleep.
    GameObject& pair = scene().Instantiate("Pair", &objects[A]->transform());
    ASSERT_NE(built, nullptr);
    GameObject& child = *built;
    UpdateCounter& counter = *child.GetComponent<UpdateCounter>();
    Step();
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(counter.updates, 0);
    pair.SetActive(true);
    Step();
    EXPECT_TRUE(counter.isActiveAndEnabled());
    EXPECT_EQ(counter.updates, 1);
    // The object stays active here; disabling the component alone has to stop its updates.
    counter.SetEnabled(false);
    Step();
    EXPECT_FALSE(counter.isActiveAndEnabled());
    EXPECT_EQ(counter.updates, 1);
}

// Passes leave sleeping components out; one woken by an earlier component of the same pass must
// still be updated in it, and one woken outside a pass in the next frame, however it woke.
TEST_F(ActiveInHierarchyTest, ASleepingComponentWokenInAnyWayIsUpdatedAsIfItHadBeenListed) {
    struct Case {
        const char* name;
        // The pair runs several times per case, on the sleeper and on c, so sleep must work again
        // after wake. The last pair wakes by moving to d and not back to b, which the end of the
        // loop makes up for.
        std::function<void(GameObject& sleeper, UpdateCounter& counter)> sleep;
        std::function<void(GameObject& sleeper, UpdateCounter& counter)> wake;
    };
    const auto reparent = [](GameObject& object, GameObject* parent) {
        object.transform().SetParent(parent ? &parent->transform() : nullptr, true);
    };
    const std::vector<Case> cases = {
        {"its object turned on", [](GameObject& o, UpdateCounter&) { o.SetActive(false); },
         [](GameObject& o, UpdateCounter&) { o.SetActive(true); }},
        {"its parent turned on", [&](GameObject&, UpdateCounter&) { objects[B]->SetActive(false); },
         [&](GameObject&, UpdateCounter&) { objects[B]->SetActive(true); }},
        {"enabled", [](GameObject&, UpdateCounter& c) { c.SetEnabled(false); },
         [](GameObject&, UpdateCounter& c) { c.SetEnabled(true); }},
        {"moved out from under an inactive parent",
         [&](GameObject& o, UpdateCounter&) { reparent(o, objects[E]); },
         [&](GameObject& o, UpdateCounter&) { reparent(o, objects[D]); }},
    };
    // Spawned after the objects from SetUp and before each sleeper, so one wake during its Update
    // comes too late for c but in time for the sleeper.
    Actor& actor = Spawn("actor").AddComponent<Actor>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& sleeper = Spawn("sleeper", &objects[B]->transform());
        UpdateCounter& later = sleeper.AddComponent<UpdateCounter>();
        Step();  // started
        c.sleep(sleeper, later);
        Spawn("rebuild").AddComponent<UpdateCounter>();  // the lists are built again without it
        Step(2);
        // Read after two frames asleep; the updates below are counted from here.
        const int asleep = later.updates;

        actor.next = [&] { c.wake(sleeper, later); };
        Step();
        EXPECT_EQ(later.updates, asleep + 1) << "woken during the pass, later in it";
        c.sleep(sleeper, later);
        // A frame spent asleep adds nothing, so the total expected after the next wake is asleep +
        // 2 and not + 3.
        Step();
        c.wake(sleeper, later);
        Step();
        EXPECT_EQ(later.updates, asleep + 2) << "woken between frames";
        // The counters in SetUp come before the actor: woken by it, they wait for the next frame.
        c.sleep(*objects[C], *counters[C]);
        Spawn("rebuild").AddComponent<UpdateCounter>();
        Step();
        const int before = counters[C]->updates;
        actor.next = [&] { c.wake(*objects[C], *counters[C]); };
        Step();
        // The pass had gone by c's place when the actor woke it, so c must wait and not be updated
        // out of order.
        EXPECT_EQ(counters[C]->updates, before);
        Step();
        EXPECT_EQ(counters[C]->updates, before + 1);
        // Puts c back under b after the case that moves it, so the cases can start from the same
        // tree.
        if (objects[C]->transform().parent() != &objects[B]->transform()) reparent(*objects[C], objects[B]);
        // Removes this case's sleeper, so that no leftover from it takes part in the next case.
        scene().Destroy(sleeper);
        Step();
    }
}

TEST_F(ActiveInHierarchyTest, AComponentTakenBackInIsUpdatedInItsPlace) {
    std::vector<GameObject*> row;
    for (const char* name : {"first", "middle", "last"}) {
        row.push_back(&Spawn(name));
        row.back()->AddComponent<testkit::Recorder>(journal, name);
    }
    Step();
    row[1]->SetActive(false);
    Spawn("rebuild").AddComponent<UpdateCounter>();  // the lists are built again without it
    Step();
    row[1]->SetActive(true);
    // Cleared after the wake, so the journal holds what is recorded during the next frame and not
    // the hooks of the wake itself.
    journal.clear();
    Step();
    std::vector<std::string> updates;
    for (const std::string& line : journal) {
        // The colon matters: without it, a line for LateUpdate would match too.
        if (line.ends_with(":Update")) updates.push_back(line);
    }
    // Spawn order. A component put back at the end of the list would give first, last, middle.
    EXPECT_EQ(updates, (std::vector<std::string>{"first:Update", "middle:Update", "last:Update"}));
}

}  // namespace
