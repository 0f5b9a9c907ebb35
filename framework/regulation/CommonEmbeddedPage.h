#pragma once

#include "engine/core/Component.h"

namespace Tollvane {

// A legal text shipped with the app, shown as a page over its owner. The owner creates it hidden
// from a template, shows it by activating its object and keeps it as a child; the page's own close
// button hides it again. A page with a canvas of its own that overrides sorting draws above all of
// its owner's screen: each time it is shown it sorts one above the canvas it sits in. Main thread
// only.
class CommonEmbeddedPage : public engine::Component {
public:
    // Hides the page (deactivates its object); it can be shown again. Bound to its close button.
    void ClosePage();

protected:
    void OnEnable() override;
};

}  // namespace Tollvane
