#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "framework/initial_settings/UserInitialSettingsPage.h"

namespace engine {
class GameObject;
}

namespace Tollvane {

// The wizard's terms page. At its start-up it creates the embedded terms-of-use page (hidden) as
// its own child and shows its Android link; the terms link shows the embedded page, which hides
// itself again through its own close button.
class UserInitialSettingsTermsofusePage : public UserInitialSettingsPage {
public:
    struct Settings {
        engine::Template m_termsofusePagePrefab;        // the embedded terms-of-use page
        engine::Ref<engine::GameObject> m_androidLink;  // the Android-specific link on the page
    };

    explicit UserInitialSettingsTermsofusePage(Settings settings)
        : m_termsofusePagePrefab(std::move(settings.m_termsofusePagePrefab)),
          m_androidLink(settings.m_androidLink) {}

    // Shows the embedded terms of use (the one created at start-up).
    void OpenTermsofuse();
    // The embedded page's root; empty before the start-up or without a template.
    engine::GameObject* termsofuse() const { return m_termsofuse.get(); }

protected:
    void Start() override;

private:
    engine::Template m_termsofusePagePrefab;
    engine::Ref<engine::GameObject> m_androidLink;
    engine::Ref<engine::GameObject> m_termsofuse;
};

}  // namespace Tollvane
