/*
 * Pins the order in which components get their hooks, from creation through frames to destruction
 * and scene changes. Recorder components write "name:Hook" lines into the fixture's journal, and
 * the tests compare that journal after creating objects, switching them on or off, or running
 * frames. Adding a component to an active object wakes it at once, while Start waits for the next
 * frame, so several tests clear the journal first to look at frames alone. Destruction and scene
 * loads take effect at the end of a frame, so a Step has to come before their results are checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/kit/Recorder.h"
#include "tests/kit/SceneFixture.h"

using engine::Component;
using engine::GameObject;
using testing::ElementsAre;

namespace {

class LifecycleTest : public testkit::SceneFixture {
protected:
    void Register(const std::string& name, engine::Template::Builder builder) {
        engine().templates().Register(name, std::move(builder));
    }
};

// Instantiates another template from Awake, as a scene root builds its managers.
class Spawner : public Component {
public:
    explicit Spawner(std::vector<std::string>& journal) : m_journal(journal) {}

protected:
    void Awake() override {
        m_journal.push_back("spawner:Awake begin");
        // The nested tree is awake and enabled by the time this returns, so its lines fall between
        // the two written here and the rest of an Awake can rely on what it created.
        scene().Instantiate("Child", &transform());
        m_journal.push_back("spawner:Awake end");
    }

private:
    std::vector<std::string>& m_journal;
};

TEST_F(LifecycleTest, InstantiateBuildsWholeTreeBeforeAwakeThenEnablesDepthFirst) {
    // The builder writes "built" last. Its place at the head of the journal shows that components
    // added inside a builder do not wake until the whole tree stands; after that each object gets
    // Awake and OnEnable before its child does.
    Register("Tree", [this](GameObject& root) {
        root.AddComponent<testkit::Recorder>(journal, "root");
        GameObject& child = root.scene().CreateGameObject("child", &root.transform());
        child.AddComponent<testkit::Recorder>(journal, "child");
        journal.push_back("built");
    });
    scene().Instantiate("Tree");
    EXPECT_THAT(journal,
                ElementsAre("built", "root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"));
}

TEST_F(LifecycleTest, CreationDuringAwakeWakesTheNestedTreeBeforeReturning) {
    Register("Child", [this](GameObject& root) { root.AddComponent<testkit::Recorder>(journal, "nested"); });
    Register("Parent", [this](GameObject& root) { root.AddComponent<Spawner>(journal); });
    scene().Instantiate("Parent");
    EXPECT_THAT(journal,
                ElementsAre("spawner:Awake begin", "nested:Awake", "nested:OnEnable", "spawner:Awake end"));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivationAndStartsBeforeFirstUpdate) {
    GameObject& object = Spawn("late");
    // Switched off before the component is added; on an active object Awake would run during
    // AddComponent.
    object.SetActive(false);
    object.AddComponent<testkit::Recorder>(journal, "late");
    Step(2);
    EXPECT_TRUE(journal.empty());
    // Awake and OnEnable run inside this call, without waiting for a frame.
    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("late:Awake", "late:OnEnable"));
    journal.clear();
    Step();
    // Guards the reads of the first and last entries below. Only the ends are compared, so the
    // test does not depend on whether this frame holds a physics step.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "late:Start");
    EXPECT_EQ(journal.back(), "late:LateUpdate");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late:Start"), 1);
    journal.clear();
    // Switching off and on again repeats only OnDisable and OnEnable; Awake and Start belong to
    // the first activation.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("late:OnDisable", "late:OnEnable"));
}

TEST_F(LifecycleTest, FrameRunsFixedStepsBeforeUpdateAndLateUpdateLast) {
    Spawn().AddComponent<testkit::Recorder>(journal, "r");
    // Drops the Awake and OnEnable lines written when the recorder was added.
    journal.clear();
    Step();  // first frame: Start; 1/60 s is not yet a 0.02 s step
    Step();  // second frame: 2/60 s > 0.02 s, one step
    EXPECT_THAT(journal, ElementsAre("r:Start", "r:Update", "r:LateUpdate", "r:FixedUpdate", "r:Update",
                                     "r:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndWithDisableThenDestroy) {
    GameObject& parent = Spawn("parent");
    parent.AddComponent<testkit::Recorder>(journal, "parent");
    GameObject& child = Spawn("child", &parent.transform());
    child.AddComponent<testkit::Recorder>(journal, "child");
    Step();
    journal.clear();
    engine::Ref<GameObject> childRef(child);
    scene().Destroy(parent);
    EXPECT_TRUE(childRef);  // still alive until the frame ends
    Step();
    EXPECT_FALSE(childRef);
    // The last frame still runs its usual hooks before it destroys anything, so only the final
    // four lines are compared. The whole tree is disabled before any part of it gets OnDestroy,
    // parent first in both rounds.
    auto tail = std::vector<std::string>(journal.end() - 4, journal.end());
    EXPECT_THAT(tail,
                ElementsAre("parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy"));
}

TEST_F(LifecycleTest, SceneLoadDestroysEverythingButSurvivors) {
    // The next scene builds nothing, so the survivor can only have come across from the old one.
    engine().scenes().Register("Next", [](engine::Scene&) {});
    GameObject& doomed = Spawn("doomed");
    doomed.AddComponent<testkit::Recorder>(journal, "doomed");
    GameObject& survivor = Spawn("survivor");
    survivor.AddComponent<testkit::Recorder>(journal, "survivor");
    engine().scenes().DontDestroyOnLoad(survivor);
    engine::Ref<GameObject> doomedRef(doomed);
    engine::Ref<GameObject> survivorRef(survivor);

    engine().scenes().LoadScene("Next");
    EXPECT_EQ(scene().name(), "Test");  // the load waits for the end of the frame
    Step();
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(survivorRef);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "doomed:OnDestroy"), 1);
    // Cleared so that the Update found below must come from a frame run in the new scene.
    journal.clear();
    Step();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "survivor:Update"), journal.end());
}

TEST_F(LifecycleTest, ComponentRefReadsEmptyAfterDestroy) {
    auto& recorder = Spawn().AddComponent<testkit::Recorder>(journal, "r");
    engine::Ref<testkit::Recorder> ref(recorder);
    // The recorder reference dangles once the Step has run, so from there on only the Ref may be
    // asked.
    scene().Destroy(recorder);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsSteps) {
    auto& recorder = Spawn().AddComponent<testkit::Recorder>(journal, "r");
    engine().time().timeScale = 0.0f;
    Simulate(1.0f);
    EXPECT_EQ(recorder.count("FixedUpdate"), 0);
    engine().time().timeScale = 1.0f;
    Simulate(1.0f);
    // One second at 0.02 s a step gives 50 steps; the tolerance of one allows for a step falling
    // on either side of the end.
    EXPECT_NEAR(recorder.count("FixedUpdate"), 50, 1);
}

TEST_F(LifecycleTest, FindWithTagSeesActiveObjectsOnly) {
    GameObject& tagged = Spawn("gate");
    tagged.SetTag("GimmickStartGate");
    EXPECT_EQ(scene().FindWithTag("GimmickStartGate"), &tagged);
    tagged.SetActive(false);
    EXPECT_EQ(scene().FindWithTag("GimmickStartGate"), nullptr);
}

TEST_F(LifecycleTest, TaggedSearchesFillAKeptListAndStopWhenAsked) {
    GameObject& first = Spawn("first");
    GameObject& hidden = Spawn("hidden");
    GameObject& last = Spawn("last");
    for (GameObject* object : {&first, &hidden, &last}) object->SetTag("Obstacle");
    hidden.SetActive(false);
    // Starts with an entry that must not be in the result, so a search that appended without
    // clearing would give three objects instead of two.
    std::vector<GameObject*> found{&hidden};  // left over from an earlier search
    scene().FindAllWithTag("Obstacle", found);
    EXPECT_THAT(found, ElementsAre(&first, &last));
    std::vector<GameObject*> visited;
    scene().ForEachWithTag("Obstacle", [&](GameObject& object) {
        visited.push_back(&object);
        // Returning false ends the visit, so last is not reached although it carries the tag.
        return false;
    });
    EXPECT_THAT(visited, ElementsAre(&first));
}

// Overrides only LateUpdate: the loops that skip it for the other hooks still call this one.
class LateOnly : public Component {
public:
    int lateUpdates = 0;

protected:
    void LateUpdate() override { ++lateUpdates; }
};

TEST_F(LifecycleTest, AComponentWithOneHookKeepsGettingItEveryFrame) {
    auto& late = Spawn("late").AddComponent<LateOnly>();
    Step(3);
    EXPECT_EQ(late.lateUpdates, 3);
}

TEST_F(LifecycleTest, GetComponentsInChildrenSkipsInactiveSubtrees) {
    GameObject& root = Spawn("root");
    GameObject& a = Spawn("a", &root.transform());
    GameObject& b = Spawn("b", &root.transform());
    GameObject& bChild = Spawn("bChild", &b.transform());
    auto& ra = a.AddComponent<testkit::Recorder>(journal, "a");
    b.AddComponent<testkit::Recorder>(journal, "b");
    auto& rc = bChild.AddComponent<testkit::Recorder>(journal, "c");
    // Switching b off hides bChild as well, though its own state is not touched; switching b back
    // on brings both back, with bChild last because it lies deepest.
    b.SetActive(false);
    EXPECT_THAT(root.GetComponentsInChildren<testkit::Recorder>(), ElementsAre(&ra));
    b.SetActive(true);
    EXPECT_EQ(root.GetComponentsInChildren<testkit::Recorder>().back(), &rc);
}

// Runs an action from its Start.
class StartAction : public Component {
public:
    explicit StartAction(std::function<void()> action) : m_action(std::move(action)) {}

protected:
    void Start() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Starts, in list order, every component that woke since the last look, however it woke, and
// only those; a Start that wakes or adds one further on starts it in the same look, before the
// frame's physics steps.
TEST_F(LifecycleTest, EveryWokenComponentStartsOnceInListOrderBeforeItsFirstStep) {
    GameObject& parent = Spawn("parent");
    // An inactive parent, used below to keep a row object from waking while its own active state
    // is left alone.
    parent.SetActive(false);
    std::vector<GameObject*> row;
    for (int i = 0; i < 5; ++i) row.push_back(&Spawn("row" + std::to_string(i)));
    // Added before the other recorders, so it leads both expected lists although its object was
    // created after the row: list order follows the adding of components, not of objects.
    Spawn("started").AddComponent<testkit::Recorder>(journal, "started");
    row[0]->SetActive(false);
    row[0]->AddComponent<testkit::Recorder>(journal, "byObject");
    row[1]->transform().SetParent(&parent.transform(), true);
    row[1]->AddComponent<testkit::Recorder>(journal, "byMove");
    // This one wakes when added, as its object is active, but is disabled before its first frame,
    // so its Start has to wait until it is enabled.
    row[2]->AddComponent<testkit::Recorder>(journal, "byEnable").SetEnabled(false);
    // Both changes happen in the middle of the look: byStart sits further down the list and wakes,
    // and added is appended at its end. Each must still start in this frame.
    row[3]->AddComponent<StartAction>([this, &row] {
        row[4]->SetActive(true);
        row[3]->AddComponent<testkit::Recorder>(journal, "added");  // after everything listed
    });
    row[4]->SetActive(false);
    row[4]->AddComponent<testkit::Recorder>(journal, "byStart");
    // 0.025 s holds one step of 0.02 s and leaves 0.005 s over; the second such frame reaches 0.03
    // s, again one step, so each list has a single FixedUpdate per component.
    engine().Frame(0.025f);  // a frame that holds a physics step
    // Keeps only Start and FixedUpdate lines, since the journal also holds the waking and
    // per-frame hooks.
    const auto starts = [this] {
        std::vector<std::string> found;
        for (const std::string& line : journal) {
            if (line.ends_with(":Start") || line.ends_with(":FixedUpdate")) found.push_back(line);
        }
        return found;
    };
    EXPECT_EQ(starts(),
              (std::vector<std::string>{"started:Start", "byStart:Start", "added:Start",
                                        "started:FixedUpdate", "byStart:FixedUpdate", "added:FixedUpdate"}));
    journal.clear();
    // Woken in the reverse of list order, by three different routes. The expected starts still run
    // byObject, byMove, byEnable, so the order of waking does not count.
    row[2]->GetComponent<testkit::Recorder>()->SetEnabled(true);
    row[1]->transform().SetParent(nullptr, true);
    row[0]->SetActive(true);
    engine().Frame(0.025f);
    EXPECT_EQ(starts(),
              (std::vector<std::string>{"byObject:Start", "byMove:Start", "byEnable:Start",
                                        "started:FixedUpdate", "byObject:FixedUpdate", "byMove:FixedUpdate",
                                        "byEnable:FixedUpdate", "byStart:FixedUpdate", "added:FixedUpdate"}));
    journal.clear();
    // Later frames must not start a component again.
    Step(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "byObject:Start"), 0);
}

}  // namespace
