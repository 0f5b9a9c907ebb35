#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "framework/initial_settings/UserInitialSettingsPage.h"

namespace engine {
class GameObject;
}

namespace Tollvane {

// A privacy page of the wizard that can open an addendum: at its start-up it creates the embedded
// addendum page (hidden) as its own child; the addendum link shows it.
class UserInitialSettingsPrivacyPolicyPage : public UserInitialSettingsPage {
public:
    struct Settings {
        engine::Template m_addendumPagePrefab;  // the embedded addendum page
    };

    explicit UserInitialSettingsPrivacyPolicyPage(Settings settings)
        : m_addendumPagePrefab(std::move(settings.m_addendumPagePrefab)) {}

    void OpenAddendumPage();
    engine::GameObject* addendum() const { return m_addendum.get(); }

protected:
    void Start() override;

private:
    engine::Template m_addendumPagePrefab;
    engine::Ref<engine::GameObject> m_addendum;
};

}  // namespace Tollvane
