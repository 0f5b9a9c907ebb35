/*
 * Builds the scene, assets and helper calls that the craft tests share. The constructor fills a
 * temporary asset folder, registers the templates over it and spawns the camera, the canvas and
 * the steering area. A test then spawns a craft, people or ground and moves time on with Steps. A
 * drag value that reaches the update manager's callback is recorded in keyValues and passed on to
 * steering, which SpawnCraft points at the newest craft. Much of the game's state is static and
 * outlives a single test, so it is reset before the setup and again on destruction.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "content/CraftContent.h"
#include "content/GameUiContent.h"
#include "content/StageContent.h"
#include "content/StageLayout.h"
#include "content/StagePartTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/craft/MainGamePlayer.h"
#include "game/craft/MainGamePlayerBody.h"
#include "game/craft/MainGamePlayerBodyManager.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/rescue/MainGameRescueManager_Rig.h"
#include "game/rescue/MainGameRigHelpPeople.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameStageInfo.h"
#include "tests/kit/SceneFixture.h"

namespace crafttest {

using engine::Vec2;
using engine::Vec3;
using Zephra::MainGamePlayer;
using Zephra::MainGameRescueManager_Rig;
using Zephra::MainGameRigHelpPeople;
using Zephra::MainGameUpdateManager;
using Zephra::WorkMainGame;
using People = Zephra::MainGameEscapePeople;
using PlayerState = Zephra::MainGamePlayer::State;

// Counts the contacts its object receives.
class ContactCounter : public engine::Component {
public:
    // Trigger and solid contacts add to the same total, so a test need not know which kind the
    // colliders make.
    void OnTriggerEnter(const engine::Contact& /*contact*/) override { ++contacts; }
    void OnCollisionEnter(const engine::Contact& /*contact*/) override { ++contacts; }
    int contacts = 0;
};

// A game scene without the game flow: the stage and craft templates registered over a temporary
// asset folder that holds the game's own stage catalogue and layouts and a tuning the test picks,
// a main camera, a screen canvas with the steering area, and the update manager's three static
// callbacks bound to recorders (its Init binds them in the game). Drags go through the input
// and the event system like a finger's.
class CraftFixture : public testkit::SceneFixture {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr int kDefaultSensitivity = 8;

    // The order matters. The statics go first, so that nothing left by an earlier test is read.
    // CopyStages creates the MainGame folder that WriteTuning writes into. The resource root is
    // set once the files are there, and the templates are registered before the first Instantiate
    // asks for one by name.
    CraftFixture() {
        engine::Log::SetConsoleEnabled(false);
        ResetStatics();
        CopyStages();
        WriteTuning(kDefaultSensitivity, 250.0f, 100.0f);
        resources().SetRoot(m_assets.path());
        content::RegisterGameUi(engine());
        content::RegisterStageContent(engine());
        content::RegisterCraftContent(engine());
        engine::GameObject& eye = Spawn("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.AddComponent<engine::Camera>();
        engine::RectTransform& canvas = engine::CreateUIObject(scene(), "GameCanvas");
        canvas.gameObject().AddComponent<engine::Canvas>();
        scene().Instantiate(content::kCharacterControllerTemplate, &canvas.transform());
        BindCallbacks();
    }
    // This body runs before the members are destroyed, so the statics are reset while the
    // recorders that the bound callbacks write to still exist.
    ~CraftFixture() override { ResetStatics(); }

    // GoogleTest builds a new fixture for each test but runs the tests of a program in one
    // process, so statics would carry over from test to test. A class that gains static state used
    // by these tests needs its reset added here.
    static void ResetStatics() {
        Zephra::MainGameDefine::Reset();
        Zephra::MainGameStageDefine::Reset();
        WorkMainGame::Reset();
        Zephra::WorkZephra::Reset();
        MainGamePlayer::ResetStatics();
        MainGameUpdateManager::ResetStatics();
    }

    // The tuning asset; read by the next first use of MainGameDefine::instance().
    void WriteTuning(int sensitivity, float playerSpeed, float escapeSpeed) {
        // An output stream does not create folders, so MainGame must exist by now. The stream is a
        // temporary that closes at the end of this statement, which puts the whole file on disk
        // before the tuning can be read again.
        std::ofstream(m_assets.path() / "MainGame" / "MainGameDefine.json")
            << "{\"m_playerXsensitivity\": " << sensitivity << ", \"m_playerSpeed\": " << playerSpeed
            << ", \"m_escapeSpeed\": " << escapeSpeed
            << ", \"m_bgInfo\": [{\"color\": {\"r\": 0.53, \"g\": 0.8, \"b\": 0.98, \"a\": 1}, "
               "\"cloudMaterial\": \"CloudBlue\"}, {\"color\": {\"r\": 0.98, \"g\": 0.66, \"b\": 0.55, "
               "\"a\": 1}, \"cloudMaterial\": \"CloudRed\"}]}";
        // Both copies have to go: the instance built from the old tuning, and the loaded asset
        // from which a new instance would otherwise be built. This lets a test call WriteTuning
        // again halfway through.
        Zephra::MainGameDefine::Reset();
        resources().Unload(Zephra::MainGameDefine::kResourcePath);
    }

    // Receives what the update manager would: drags are forwarded to `steering` (the manager in
    // its play state), clears and failures are counted.
    void BindCallbacks() {
        // The value is recorded before it is forwarded, so keyValues also fills in tests that have
        // no craft, where steering is empty.
        MainGameUpdateManager::s_keyValueChange([this](float value) {
            keyValues.push_back(value);
            if (steering) steering(value);
        });
        MainGameUpdateManager::s_clearGame([this] { ++clears; });
        MainGameUpdateManager::s_failedGame([this] { ++failures; });
    }

    // A craft from its template, initialised with its own cadaver parent, at position.
    MainGamePlayer& SpawnCraft(const Vec3& position = Vec3(0.0f, 3.0f, 0.0f)) {
        // Each call makes a new cadaver parent and replaces both cadaverParent and steering, so
        // with two crafts in a scene only the later one receives the drags.
        engine::GameObject& cadavers = Spawn("CadaverParent");
        cadaverParent = &cadavers.transform();
        engine::GameObject& craft = scene().Instantiate(content::kPlayerTemplate);
        MainGamePlayer& player = *craft.GetComponent<MainGamePlayer>();
        player.Init(cadaverParent);
        craft.transform().SetPosition(position);
        // The reference is tested on each call because the craft may be destroyed during a test
        // while the callback stays bound. A drag that arrives after that is recorded but steers
        // nothing.
        steering = [craft = engine::Ref<MainGamePlayer>(player)](float value) {
            if (craft) craft->SetSpeed(value);
        };
        return player;
    }
    // The craft at height, flying, with the unit tuning of the edge cases (sensitivity 5, speed
    // factor 500) unless given.
    MainGamePlayer& CraftInPlay(const Vec3& position, float xAxis = 5.0f, float ySpeed = 500.0f) {
        MainGamePlayer& player = SpawnCraft(position);
        // Set after SpawnCraft has run Init and before StartPlay, so these are the values in place
        // when the flight begins. They are static and therefore shared by all crafts of the scene.
        MainGamePlayer::s_xAxis = xAxis;
        MainGamePlayer::s_ySpeed = ySpeed;
        player.StartPlay();
        return player;
    }

    engine::GameObject& Place(const char* templateName, const Vec3& position) {
        engine::GameObject& placed = scene().Instantiate(templateName);
        placed.transform().SetPosition(position);
        return placed;
    }
    People& SpawnPerson(const Vec3& position) {
        return *Place(content::kPeopleTemplate, position).GetComponent<People>();
    }
    engine::GameObject& SpawnGround() {
        engine::GameObject& ground = Spawn("Ground");
        ground.SetTag("Ground");
        ground.SetLayer(content::kGroundLayer);
        // The box is one unit high and centred at y -0.5, so its upper face lies at y 0 and
        // heights in the tests can be read as heights above ground. It reaches from x -20 to 20
        // and, with its centre at z 100 and a length of 400, from z -100 to 300.
        ground.transform().SetPosition(Vec3(0.0f, -0.5f, 100.0f));
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(40.0f, 1.0f, 400.0f)});
        return ground;
    }

    // One physics step per frame.
    void Steps(int steps) { engine().RunFrames(steps, kStep); }
    // Adding a half rounds to the nearest whole step. Without it a quotient such as 0.3 / 0.02,
    // which may come out just below 15 in floating point, would be cut to 14 steps.
    void StepSeconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

    // The three getters below dereference what they find, so they need a craft made from the full
    // player template.
    static MainGameRescueManager_Rig& RigOf(MainGamePlayer& player) {
        return *player.gameObject().GetComponentInChildren<MainGameRescueManager_Rig>();
    }
    static Zephra::MainGamePlayerBodyManager& BodiesOf(MainGamePlayer& player) {
        return *player.GetComponent<Zephra::MainGamePlayerBodyManager>();
    }
    static engine::Rigidbody& BodyOf(MainGamePlayer& player) {
        return *player.GetComponent<engine::Rigidbody>();
    }
    // Looks at direct children only, so deeper objects are reached by nesting calls, as in
    // Child(Child(craft, "Rig"), "Rope"). A missing name is reported as a failure and the root is
    // returned in its place, which lets the test run on with a valid reference; later failures in
    // that test may only follow from the first.
    static engine::GameObject& Child(engine::GameObject& root, const std::string& name) {
        for (engine::Transform* child : root.transform().children()) {
            if (child->gameObject().name() == name) return child->gameObject();
        }
        ADD_FAILURE() << "no child " << name << " under " << root.name();
        return root;
    }

    engine::Input& input() { return engine().Get<engine::Input>(); }
    engine::TweenManager& tweens() { return engine().Get<engine::TweenManager>(); }
    const std::filesystem::path& assets() const { return m_assets.path(); }

    std::vector<float> keyValues;
    int clears = 0;
    int failures = 0;
    std::function<void(float)> steering;
    engine::Transform* cadaverParent = nullptr;

private:
    void CopyStages() {
        // The stage files come from the source tree, so the tests run against the catalogue and
        // layouts that the game uses. The tuning is left out because WriteTuning makes its own.
        const std::filesystem::path source = std::filesystem::path(ZEPHRA_SOURCE_DIR) / "assets" / "MainGame";
        const std::filesystem::path target = m_assets.path() / "MainGame";
        std::filesystem::create_directories(target / "Stages");
        // copy_file reports an error when the target already exists, so this can run only once per
        // temporary folder.
        std::filesystem::copy_file(source / "MainGameStageDefine.json", target / "MainGameStageDefine.json");
        for (const auto& layout : std::filesystem::directory_iterator(source / "Stages")) {
            std::filesystem::copy_file(layout.path(), target / "Stages" / layout.path().filename());
        }
    }
    engine::TemporaryFolder m_assets{"zephra-craft-test"};
};

}  // namespace crafttest
