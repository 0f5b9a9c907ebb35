#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"
#include "framework/regulation/CommonNoticeText.h"

namespace Tollvane {

// The settings menu's top page: the sound and vibration switches, the entry to the privacy
// settings, the Android link and the inquiry form. Its start-up runs the first time the page is
// shown; every switch change is stored and flushed at once. Main thread only.
class RegulationUITopPage : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Toggle> _soundToggle;
        engine::Ref<engine::Toggle> _vivrationToggle;
        engine::Ref<engine::GameObject> _privacySetting;  // leads to the privacy-settings page
        engine::Ref<engine::GameObject> _androidLink;
        engine::Ref<CommonNoticeText> _openFailedNotice;  // shown when the browser cannot open a page
    };

    explicit RegulationUITopPage(Settings settings)
        : m_soundToggle(settings._soundToggle),
          m_vivrationToggle(settings._vivrationToggle),
          m_privacySetting(settings._privacySetting),
          m_androidLink(settings._androidLink),
          m_openFailedNotice(settings._openFailedNotice) {}

    // Bound to the switches' change events: store the switch's state.
    void SetSoundToggle(const engine::Toggle& toggle);
    void SetVibrationToggle(const engine::Toggle& toggle);
    // Opens the inquiry form (TollvaneDefine's inquiry address) in the system browser; says so on
    // the page when the browser could not open it.
    void OpenInquiryFrom();

    bool startedUp() const { return m_startedUp; }

protected:
    void Start() override;

private:
    engine::Ref<engine::Toggle> m_soundToggle;
    engine::Ref<engine::Toggle> m_vivrationToggle;
    engine::Ref<engine::GameObject> m_privacySetting;
    engine::Ref<engine::GameObject> m_androidLink;
    engine::Ref<CommonNoticeText> m_openFailedNotice;
    bool m_startedUp = false;
};

}  // namespace Tollvane
