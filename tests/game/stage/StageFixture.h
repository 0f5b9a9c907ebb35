#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "content/StageContent.h"
#include "content/StageLayout.h"
#include "content/StagePartTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"
#include "game/stage/MainGameStageInfo.h"
#include "tests/kit/SceneFixture.h"

namespace stagetest {

using engine::Vec3;
using Zephra::MainGameEscapePeople;
using Zephra::MainGameStageInfo;
using Zephra::WorkMainGame;
using People = Zephra::MainGameEscapePeople;
using PeopleState = Zephra::MainGameEscapePeople::State;

// A game scene without the game flow: the stage's templates registered, assets read from a
// temporary folder the test fills, a main camera, and a stand-in for the craft whose transform
// the test moves and that is published in WorkMainGame::s_playerTransform.
class StageFixture : public testkit::SceneFixture {
protected:
    StageFixture() {
        engine::Log::SetConsoleEnabled(false);
        ResetStatics();
        resources().SetRoot(m_assets.path());
        WriteTuning(100.0f, 250.0f);
        content::RegisterStagePartTemplates(engine());
        engine::GameObject& eye = Spawn("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        m_camera = &eye.AddComponent<engine::Camera>();
        m_craft = &Spawn("Craft");
        m_craft->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
        WorkMainGame::s_playerTransform = &m_craft->transform();
    }
    ~StageFixture() override { ResetStatics(); }

    static void ResetStatics() {
        Zephra::MainGameDefine::Reset();
        Zephra::MainGameStageDefine::Reset();
        WorkMainGame::Reset();
        Zephra::WorkZephra::Reset();
    }

    // Writes assets/<path>.json in the test's asset folder.
    void WriteAsset(const std::string& path, const std::string& text) {
        const std::filesystem::path file = m_assets.path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void WriteTuning(float escapeSpeed, float playerSpeed) {
        WriteAsset("MainGame/MainGameDefine", "{\"m_escapeSpeed\": " + std::to_string(escapeSpeed) +
                                                  ", \"m_playerSpeed\": " + std::to_string(playerSpeed) +
                                                  ", \"m_bgInfo\": ["
                                                  "{\"color\": {\"r\": 0.1, \"g\": 0.2, \"b\": 0.9, \"a\": "
                                                  "1}, \"cloudMaterial\": \"CloudBlue\"},"
                                                  "{\"color\": {\"r\": 0.9, \"g\": 0.3, \"b\": 0.2, \"a\": "
                                                  "1}, \"cloudMaterial\": \"CloudRed\"}]}");
        Zephra::MainGameDefine::Reset();
        resources().Unload(Zephra::MainGameDefine::kResourcePath);
    }

    // A straight floor, 10 wide, from z = -14 to 250, with a goal at 240.
    static content::StageLayout FlatLayout() {
        content::StageLayout layout;
        layout.length = 245.0f;
        layout.floor.push_back({Vec3(0.0f, -0.5f, 118.0f), Vec3(10.0f, 1.0f, 264.0f)});
        layout.goal = {Vec3(0.0f, 0.0f, 240.0f), content::kGoalTemplate};
        return layout;
    }
    static content::PlacedDesc PersonAt(float x, float z) {
        return {Vec3(x, 0.0f, z), content::kPeopleTemplate};
    }
    static content::PlacedDesc EnemyAt(float x, float z) {
        return {Vec3(x, 0.0f, z), content::kEnemyTemplate};
    }

    // Instantiates a stage of the layout through the real stage builder, as the object manager
    // places a catalogue stage: a child of the stage parent; Init is left to the test.
    MainGameStageInfo& PlaceStage(const content::StageLayout& layout) {
        engine().templates().Register(
            "TestStage", [layout](engine::GameObject& root) { content::BuildStage(root, layout); });
        engine::GameObject& parent = Spawn("StageParent");
        engine::GameObject& stage = scene().Instantiate("TestStage", &parent.transform());
        return *stage.GetComponent<MainGameStageInfo>();
    }

    People& SpawnPerson(const Vec3& position) {
        engine::GameObject& person = scene().Instantiate(content::kPeopleTemplate);
        person.transform().SetPosition(position);
        return *person.GetComponent<People>();
    }

    // Moves the stand-in craft along z, keeping its height.
    void MoveCraftTo(float z) { m_craft->transform().SetPosition(Vec3(0.0f, 3.0f, z)); }
    engine::Transform& craft() { return m_craft->transform(); }
    engine::Camera& camera() { return *m_camera; }
    engine::NavigationSystem& navigation() { return scene().System<engine::NavigationSystem>(); }
    const std::filesystem::path& assets() const { return m_assets.path(); }

private:
    engine::TemporaryFolder m_assets{"zephra-stage-test"};
    engine::GameObject* m_craft = nullptr;
    engine::Camera* m_camera = nullptr;
};

}  // namespace stagetest
