#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommonSettingsSaveData.h"
#include "content/Content.h"
#include "content/WizardContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/TickForm.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "framework/initial_settings/UserInitialSettingsManager.h"
#include "sdk/webview/IWebView.h"
#include "sdk/webview/RecordingWebView.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/kit/GameAssets.h"

namespace wizardtest {

using Save = Tollvane::CommonSettingsSaveData;
using Define = Tollvane::UserInitialSettingsDefine;
using Manager = Tollvane::UserInitialSettingsManager;
using DrawPage = Manager::DrawPage;

// The game's own settings tables and legal texts, copied beside the test configuration.
inline void CopyGameAssets(const std::filesystem::path& root) {
    const std::filesystem::path& source = testkit::GameAssetsFolder();
    for (const char* table :
         {"UserInitialSettingsDefine.json", "GlossaryDefine.json", "CountryDefine.json"}) {
        std::filesystem::copy_file(source / "Tollvane" / table, root / "Tollvane" / table,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    if (std::filesystem::exists(source / "Legal")) {
        std::filesystem::copy(
            source / "Legal", root / "Legal",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

// The UTC ticks of a date and time (the tests run the clock at UTC).
inline int64_t Ticks(int year, int month, int day, int hour = 12, int minute = 0) {
    return *engine::TicksFromDateTime(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

// The framework's world (configuration, file-backed store, scripted SDK doubles) with the game's
// templates registered, the settings tables in place, a recording web view, and a clock fixed at
// noon on 1 June 2024, UTC.
class WizardFixture : public frameworktest::FrameworkFixture {
protected:
    WizardFixture() {
        CopyGameAssets(resources().Root());
        Define::Reset();
        webView = &static_cast<sdk::RecordingWebView&>(
            engine().Provide<sdk::IWebView>(std::make_unique<sdk::RecordingWebView>()));
        SetNow(Ticks(2024, 6, 1));
        clock().SetFixedUtcOffset(0);
        content::RegisterAll(engine());
    }
    ~WizardFixture() override { Define::Reset(); }

    engine::Clock& clock() { return engine().Get<engine::Clock>(); }
    void SetNow(int64_t utcTicks) { clock().SetFixedNow(utcTicks); }
    engine::Input& input() { return engine().Get<engine::Input>(); }

    // The wizard as the UI manager opens it: instantiated under a parent, then Play.
    Manager& OpenWizard(std::function<void()> callbackFinish = {}) {
        engine::GameObject& parent = Spawn("UIManager");
        engine::GameObject& root = scene().Instantiate(content::kUserInitialSettings, &parent.transform());
        wizardRoot = &root;
        Manager& manager = *root.GetComponent<Manager>();
        manager.Play(std::move(callbackFinish));
        Step();
        return manager;
    }

    // The object at a path of child names below the wizard's root ("SelectCountryPage/NextButton").
    engine::GameObject* Find(std::string_view path) const { return FindBelow(*wizardRoot, path); }
    static engine::GameObject* FindBelow(engine::GameObject& from, std::string_view path) {
        engine::GameObject* at = &from;
        while (!path.empty() && at) {
            const size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            engine::GameObject* next = nullptr;
            for (engine::Transform* child : at->transform().children()) {
                if (child->gameObject().name() == name && !child->gameObject().destroyRequested()) {
                    next = &child->gameObject();
                    break;
                }
            }
            at = next;
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return at;
    }
    template <typename T>
    T& Get(std::string_view path) const {
        engine::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    bool ActiveInHierarchy(std::string_view path) const {
        engine::GameObject* object = Find(path);
        return object && object->activeInHierarchy();
    }

    // The screen pixel at the centre of an element (an overlay canvas: world x, y are pixels).
    static engine::Vec2 CentreOf(const engine::GameObject& object) {
        const auto corners = object.GetComponent<engine::RectTransform>()->WorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // A finger's tap on an element: press, one frame, release, one frame.
    void TapOn(std::string_view path) {
        engine::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        const engine::Vec2 at = CentreOf(*object);
        input().PointerDown(at);
        Step();
        input().PointerUp(at);
        Step();
    }
    // Press on an element, move by the offset (screen pixels, y up) in equal steps, one frame
    // each, hold still for holdFrames frames, release.
    void DragOn(std::string_view path, engine::Vec2 offset, int steps, int holdFrames = 0) {
        engine::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        const engine::Vec2 from = CentreOf(*object);
        input().PointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            input().PointerMove(from + offset * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        Step(holdFrames);
        input().PointerUp(from + offset);
        Step();
    }

    sdk::RecordingWebView* webView = nullptr;
    engine::GameObject* wizardRoot = nullptr;
};

}  // namespace wizardtest
