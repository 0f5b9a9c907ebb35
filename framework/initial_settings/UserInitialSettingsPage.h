#pragma once

#include "engine/core/Component.h"

namespace Tollvane {

// Base of every page of the first-run wizard. Its start-up, run once before the first frame in
// which the page is active, localizes the page: Set() on every glossary text of the page object
// and its active descendants, in hierarchy order. Derived pages extend Start and call this first.
class UserInitialSettingsPage : public engine::Component {
public:
    // Whether the start-up has run (the texts are localized).
    bool started() const { return m_started; }

protected:
    void Start() override;

private:
    bool m_started = false;
};

}  // namespace Tollvane
