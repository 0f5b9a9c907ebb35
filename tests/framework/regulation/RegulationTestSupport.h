#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "content/MenuContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Clock.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "sdk/attribution/ScriptedAttribution.h"
#include "sdk/webview/RecordingWebView.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace regulationtest {

using Status = Tollvane::CommonSettingsSaveData::AdvertisingStatus;
using Saved = Tollvane::CommonSettingsSaveData;

inline constexpr const char* kInquiryUrl = "https://pages.example.com/inquiry";

// The test configuration with the inquiry form's address.
inline nlohmann::json DefineWithInquiry(std::string_view inquiryUrl = kInquiryUrl) {
    nlohmann::json define = frameworktest::TestDefineJson();
    define["inquiryUrl"] = inquiryUrl;
    return define;
}

// What outlives the engine: the temporary assets folder (with the game's own legal texts copied
// in), the data folder the preference store keeps open, and what the URL opener was asked to open.
struct RegulationFolders : frameworktest::FrameworkFolders {
    RegulationFolders() {
        configuration.Write(DefineWithInquiry());
        const std::filesystem::path assets = configuration.file().parent_path().parent_path();
        std::filesystem::copy(ZEPHRA_SOURCE_DIR "/assets/Legal", assets / "Legal",
                              std::filesystem::copy_options::recursive);
    }
    std::vector<std::string> opened;
};

// An engine with the menu's world around it: the configuration and the legal texts in a temporary
// assets folder, a file-backed preference store, the recording web view, the scripted attribution
// service, a URL opener that starts no process, a memory clipboard, a clock fixed at UTC+9, and the
// menu's templates. The user has agreed and is opted in unless a test says otherwise.
class RegulationFixture : protected RegulationFolders, public uitest::UIFixture {
protected:
    RegulationFixture() {
        resources().SetRoot(configuration.folder());
        m_store = &engine().Provide(std::make_unique<engine::PreferenceStore>(data.path()));
        m_webView = &static_cast<sdk::RecordingWebView&>(
            engine().Provide<sdk::IWebView>(std::make_unique<sdk::RecordingWebView>()));
        m_attribution = &static_cast<sdk::ScriptedAttribution&>(
            engine().Provide<sdk::IAttribution>(std::make_unique<sdk::ScriptedAttribution>()));
        std::vector<std::string>* opens = &opened;
        engine().Provide(std::make_unique<engine::UrlOpener>([opens](const std::vector<std::string>& argv) {
            opens->push_back(argv.empty() ? std::string() : argv.back());
            return true;
        }));
        engine().Get<engine::Clock>().SetFixedUtcOffset(9 * 3600);
        content::RegisterMenu(engine());
        Saved::s_agreementTermsNo = 1;
        Saved::s_advertisingStatus = Status::OptIn;
        Saved::s_latestTermsDate = Saved::DefaultLatestTermsDate();
    }
    ~RegulationFixture() override { frameworktest::TestConfiguration::ResetStatics(); }

    engine::PreferenceStore& store() { return *m_store; }
    sdk::RecordingWebView& webView() { return *m_webView; }
    sdk::ScriptedAttribution& attribution() { return *m_attribution; }
    engine::Clipboard& clipboard() { return engine().Get<engine::Clipboard>(); }

    // An integer as a second store on the same file reads it: what a restart would see.
    std::optional<int32_t> StoredInt(std::string_view key) const {
        engine::PreferenceStore reopened(data.path());
        if (!reopened.HasKey(key)) return std::nullopt;
        return reopened.GetInt(key);
    }
    std::optional<std::string> StoredString(std::string_view key) const {
        engine::PreferenceStore reopened(data.path());
        if (!reopened.HasKey(key)) return std::nullopt;
        return reopened.GetString(key);
    }

    // The descendant at a slash-separated path of names ("TopPage/Column/SoundRow"), inactive ones
    // included; fails the test when there is none.
    static engine::GameObject& At(engine::GameObject& root, std::string_view path) {
        engine::GameObject* current = &root;
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
            engine::GameObject* next = nullptr;
            for (engine::Transform* child : current->transform().children()) {
                if (child->gameObject().name() == name) next = &child->gameObject();
            }
            if (!next) {
                ADD_FAILURE() << "no object " << name << " under " << current->name();
                return *current;
            }
            current = next;
        }
        return *current;
    }
    template <typename T>
    static T& At(engine::GameObject& root, std::string_view path) {
        T* found = At(root, path).GetComponent<T>();
        if (!found) throw std::runtime_error("no such component at " + std::string(path));
        return *found;
    }

    // A tap at the middle of an element, as a finger would make it (overlay canvas: world x and y
    // are screen pixels).
    void TapOn(const engine::GameObject& object) {
        Step();  // lays out what changed since the last frame
        const auto corners = object.GetComponent<engine::RectTransform>()->WorldCorners();
        const engine::Vec2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        Tap(centre);
    }

private:
    engine::PreferenceStore* m_store = nullptr;
    sdk::RecordingWebView* m_webView = nullptr;
    sdk::ScriptedAttribution* m_attribution = nullptr;
};

}  // namespace regulationtest
