#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Tollvane {

class CommonSettingsWebViewPage;
class UserInitialSettingsProgressCircle;

// The first-run wizard, on the root of its template: the nine page slots (inactive children, one
// shown at a time), the web view page and the progress dots. The UI manager instantiates the
// template and calls Play; the pages' buttons call the other operations. The answers are written
// into CommonSettingsSaveData as the user gives them and reach the preference store only in
// FinishUserInitialSettings. Main thread only.
class UserInitialSettingsManager : public engine::Component {
public:
    enum class DrawPage : int32_t {
        SelectLanguagePage = 0,  // no transition opens it
        SelectCountryPage = 1,   // the first page
        SelectUsStatePage = 2,
        SelectBirthDayPage = 3,
        AgreeTermsPage = 4,
        PrivacyPage_CCPA = 5,   // United States residents
        PrivacyPage_GDPR = 6,   // no transition opens it
        PrivacyPage_Japan = 7,  // no transition opens it
        PrivacyPage_Other = 8,  // every other country
        Max = 9,
    };
    static constexpr size_t kPageCount = static_cast<size_t>(DrawPage::Max);
    // Users this old or older may be advertised to.
    static constexpr int kAdultAge = 16;

    struct Settings {
        std::array<engine::Ref<engine::GameObject>, kPageCount> m_drawPages;  // by DrawPage
        engine::Ref<CommonSettingsWebViewPage> m_webView;
        engine::Ref<UserInitialSettingsProgressCircle> m_progressCircle;
    };

    explicit UserInitialSettingsManager(Settings settings)
        : m_drawPages(std::move(settings.m_drawPages)),
          m_webView(settings.m_webView),
          m_progressCircle(settings.m_progressCircle) {}

    // Shows the country page with the dots at 1 of 5. callbackFinish (may be empty) runs when the
    // wizard closes.
    void Play(std::function<void()> callbackFinish);
    // Shows page pageNo (a DrawPage value) in place of the current one; a number outside the
    // slots logs an error and changes nothing.
    void OpenAnotherPage(int32_t pageNo);
    void PressUS();
    void PressOther();
    void CheckNextPageSelectCountry();
    void CheckNextPageAgreeTerms();
    void CheckBackPageAgreeTerms();
    // Opens the web view page on a WebViewPageInfo number.
    void OpenWebPage(int32_t webPageNo);
    // Stores the answers, the agreement and the advertising status, starts attribution and ads,
    // and closes.
    void FinishUserInitialSettings();
    // Runs the finish callback (when set) and destroys the wizard, storing nothing. The wizard
    // closes once: a second press in the same frame (it is destroyed at the frame's end) does
    // nothing, and neither does a finish after it.
    void CloseUserInitialSettings();
    bool closed() const { return m_closed; }

    DrawPage drawPage() const { return m_drawPage; }
    engine::GameObject* page(DrawPage page) const;

private:
    void setProgressPage(int32_t pageNo);

    std::array<engine::Ref<engine::GameObject>, kPageCount> m_drawPages;
    engine::Ref<CommonSettingsWebViewPage> m_webView;
    engine::Ref<UserInitialSettingsProgressCircle> m_progressCircle;
    DrawPage m_drawPage = DrawPage::SelectCountryPage;
    std::function<void()> m_callbackFinish;
    bool m_closed = false;
};

}  // namespace Tollvane
