#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"

namespace Tollvane {

// The settings menu's legal page: when the user agreed to the terms, and the terms of use, the
// addendum and the licences as embedded pages. Its start-up, the first time the page is shown,
// writes the agreement date (AgreementDateText, in the stored language's form) and creates the
// three embedded pages hidden as its children. Main thread only.
class RegulationUIDecreePage : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> _agreementDateTime;
        // Templates of CommonEmbeddedPage roots; an empty one leaves its entry without a page.
        engine::Template _termsofusePagePrefab;
        engine::Template _addendumPagePrefab;
        engine::Template _licensePagePrefab;
    };

    explicit RegulationUIDecreePage(Settings settings)
        : m_agreementDateTime(settings._agreementDateTime),
          m_termsofusePagePrefab(std::move(settings._termsofusePagePrefab)),
          m_addendumPagePrefab(std::move(settings._addendumPagePrefab)),
          m_licensePagePrefab(std::move(settings._licensePagePrefab)) {}

    // Show the embedded page; it hides itself through its own close button.
    void OpenTermsofuse() { Show(m_termsofuse); }
    void OpenAddendum() { Show(m_addendum); }
    void OpenLicense() { Show(m_license); }

    engine::GameObject* termsofuse() const { return m_termsofuse.get(); }
    engine::GameObject* addendum() const { return m_addendum.get(); }
    engine::GameObject* license() const { return m_license.get(); }

protected:
    void Start() override;

private:
    void ShowAgreementDate();
    engine::Ref<engine::GameObject> CreateHidden(const engine::Template& prefab);
    static void Show(const engine::Ref<engine::GameObject>& page);

    engine::Ref<engine::Text> m_agreementDateTime;
    engine::Template m_termsofusePagePrefab;
    engine::Template m_addendumPagePrefab;
    engine::Template m_licensePagePrefab;
    engine::Ref<engine::GameObject> m_termsofuse;
    engine::Ref<engine::GameObject> m_addendum;
    engine::Ref<engine::GameObject> m_license;
};

}  // namespace Tollvane
