#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/regulation/CommonNoticeText.h"

namespace Tollvane {

// The settings menu's privacy page: the attribution service's device id for this install with a
// copy button, and the advertising opt-in switch. Its start-up, the first time the page is shown,
// fetches and stores the id for an opted-in user who has none yet. Main thread only.
class RegulationUIPrivacySettingPage : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> _adjustId;
        engine::Ref<engine::Button> _copyButton;
        engine::Ref<engine::Toggle> _optinToggle;
        engine::Ref<CommonNoticeText> _copiedNotice;  // shown once the id is on the clipboard
    };

    explicit RegulationUIPrivacySettingPage(Settings settings)
        : m_adjustId(settings._adjustId),
          m_copyButton(settings._copyButton),
          m_optinToggle(settings._optinToggle),
          m_copiedNotice(settings._copiedNotice) {}

    // Puts the stored id on the clipboard and shows the copied notice; an empty id leaves the
    // clipboard as it is and shows nothing.
    void CopyAdjustId();
    // Bound to the switch's change event: OptIn when on, OptOut when off, stored at once.
    void ChangeOptinToggle(const engine::Toggle& toggle);

protected:
    void Start() override;

private:
    void FetchMissingId();

    engine::Ref<engine::Text> m_adjustId;
    engine::Ref<engine::Button> m_copyButton;
    engine::Ref<engine::Toggle> m_optinToggle;
    engine::Ref<CommonNoticeText> m_copiedNotice;
};

}  // namespace Tollvane
