#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "content/Content.h"
#include "content/StageContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/ui/MainGameUIManager.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"
#include "tests/kit/GameAssets.h"

namespace flowtest {

using frameworktest::Status;
using Zephra::MainGameSequence;
using Zephra::MainGameUpdateManager;
using Zephra::WorkMainGame;
using Zephra::WorkZephra;
using UpdateState = Zephra::MainGameUpdateManager::State;

// The whole game over the framework's world (configuration, file-backed store, scripted
// attribution and ads): every template and scene registered, the game's own stage catalogue,
// layouts, tuning and settings tables in the asset folder, and input only through the engine's
// pointer events, as a finger gives them.
class GameSceneFixture : public wizardtest::WizardFixture {
protected:
    GameSceneFixture() {
        engine::Log::SetConsoleEnabled(false);
        std::filesystem::copy(
            testkit::GameAssetsFolder() / "MainGame", resources().Root() / "MainGame",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // The registration looked for the stage catalogue and layouts before they were here.
        resources().UnloadAll();
        ResetGameStatics();
        content::RegisterStageContent(engine());
        ProvideDoubles();
    }
    ~GameSceneFixture() override { ResetGameStatics(); }

    static void ResetGameStatics() {
        Zephra::MainGameDefine::Reset();
        Zephra::MainGameStageDefine::Reset();
        WorkMainGame::Reset();
        WorkZephra::Reset();
        Zephra::MainGamePlayer::ResetStatics();
        MainGameUpdateManager::ResetStatics();
    }

    // Loads the game scene as the splash does and runs its first frame.
    void LoadGame() {
        engine().scenes().LoadSceneNow(content::kMainGameScene);
        Step();
    }
    MainGameSequence& sequence() {
        engine::GameObject* root = scene().FindByName("MainGameSequence");
        EXPECT_NE(root, nullptr);
        return *root->GetComponent<MainGameSequence>();
    }
    MainGameUpdateManager& update() { return *sequence().updateManager(); }
    int loads() const { return const_cast<GameSceneFixture*>(this)->engine().scenes().loadsDone(); }

    // The first object of that name that is active in the hierarchy, or null.
    engine::GameObject* FindActive(std::string_view name) {
        for (engine::GameObject* root : scene().rootObjects()) {
            if (engine::GameObject* found = FindActiveBelow(*root, name)) return found;
        }
        return nullptr;
    }
    static engine::GameObject* FindActiveBelow(engine::GameObject& from, std::string_view name) {
        if (!from.activeInHierarchy() || from.destroyRequested()) return nullptr;
        if (from.name() == name) return &from;
        for (engine::Transform* child : from.transform().children()) {
            if (engine::GameObject* found = FindActiveBelow(child->gameObject(), name)) return found;
        }
        return nullptr;
    }
    bool Shown(std::string_view name) { return FindActive(name) != nullptr; }

    // The screen pixel under the middle of an element, through whatever canvas draws it (the
    // middle, not the pivot: a switch pinned by its right edge is not hit on that edge).
    static engine::Vec2 ScreenPointOf(engine::GameObject& element) {
        auto* canvas = element.GetComponentInParent<engine::Canvas>();
        auto* rect = element.GetComponent<engine::RectTransform>();
        EXPECT_NE(canvas, nullptr) << element.name();
        EXPECT_NE(rect, nullptr) << element.name();
        if (!canvas || !rect) return {};
        const auto corners = rect->WorldCorners();
        const auto point = canvas->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        EXPECT_TRUE(point.has_value()) << element.name();
        return point.value_or(engine::Vec2(0.0f));
    }
    // A finger's tap on the shown element of that name: press, one frame, release, one frame.
    void Tap(std::string_view name) {
        engine::GameObject* element = FindActive(name);
        ASSERT_NE(element, nullptr) << "nothing shown named " << name;
        const engine::Vec2 at = ScreenPointOf(*element);
        input().PointerDown(at);
        Step();
        input().PointerUp(at);
        Step();
    }
    // A tap on a wizard page's button ("SelectCountryPage/NextButton").
    void TapWizard(std::string_view path) {
        wizardRoot = FindActive(content::kUserInitialSettings);
        ASSERT_NE(wizardRoot, nullptr) << "the wizard is not open";
        TapOn(path);
        Step(30);  // page transitions
    }
    // The first-run wizard as a user outside the United States passes it.
    void PassWizardAsOtherCountry() {
        TapWizard("SelectLanguagePage/NextButton");
        TapWizard("SelectCountryPage/OtherCountriesButton");
        TapWizard("SelectCountryPage/NextButton");
        TapWizard("AgreeTermsPage/AgreeButton");
        TapWizard("PrivacyPage_Other/ConfirmButton");
        Step(60);
    }

    // Runs frames until done() holds; false after seconds of game time.
    template <typename Done>
    bool RunUntil(Done&& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // From a shown title to play: one tap, then the start effect.
    void StartPlay() {
        Tap("TitleButton");
        Simulate(MainGameUpdateManager::kStartEffectSeconds + 0.1f);
    }
};

}  // namespace flowtest
