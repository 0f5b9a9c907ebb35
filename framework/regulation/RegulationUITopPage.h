#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"
#include "framework/regulation/CommonNoticeText.h"

namespace Tollvane {

// The settings menu's top page: the sound and vibration switches, the language, the entry to the
// privacy settings, the Android link and the inquiry form. Its start-up runs the first time the page is
// shown; every switch change is stored and flushed at once. Main thread only.
class RegulationUITopPage : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Toggle> _soundToggle;
        engine::Ref<engine::Toggle> _vivrationToggle;
        engine::Ref<engine::GameObject> _privacySetting;  // leads to the privacy-settings page
        engine::Ref<engine::GameObject> _androidLink;
        engine::Ref<CommonNoticeText> _openFailedNotice;  // shown when the browser cannot open a page
        engine::Ref<engine::GameObject> _languageList;    // the list of languages, hidden until asked for
    };

    explicit RegulationUITopPage(Settings settings)
        : m_soundToggle(settings._soundToggle),
          m_vivrationToggle(settings._vivrationToggle),
          m_privacySetting(settings._privacySetting),
          m_androidLink(settings._androidLink),
          m_openFailedNotice(settings._openFailedNotice),
          m_languageList(settings._languageList) {}

    // Bound to the switches' change events: store the switch's state.
    void SetSoundToggle(const engine::Toggle& toggle);
    void SetVibrationToggle(const engine::Toggle& toggle);
    // Opens the inquiry form (TollvaneDefine's inquiry address) in the system browser; says so on
    // the page when the browser could not open it.
    void OpenInquiryFrom();

    // The Language row: shows the list; a choice there stores the language ("Language", flushed at
    // once, like the switches) and every text follows it at once. Closing keeps the language.
    void OpenLanguageList();
    void ChooseLanguage(int32_t language);
    void CloseLanguageList();

    bool startedUp() const { return m_startedUp; }

protected:
    void Start() override;

private:
    engine::Ref<engine::Toggle> m_soundToggle;
    engine::Ref<engine::Toggle> m_vivrationToggle;
    engine::Ref<engine::GameObject> m_privacySetting;
    engine::Ref<engine::GameObject> m_androidLink;
    engine::Ref<CommonNoticeText> m_openFailedNotice;
    engine::Ref<engine::GameObject> m_languageList;
    bool m_startedUp = false;
};

}  // namespace Tollvane
