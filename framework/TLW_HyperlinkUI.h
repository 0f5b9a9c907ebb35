#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace Tollvane {

// Opens the link under the pointer when the text on its object is tapped: the link region's id is
// handed to the device's URL opener (which only opens http and https addresses). A tap outside
// every link region opens nothing. The hit test goes through the camera of the text's canvas when it
// renders through one, and through none for a screen overlay.
class TLW_HyperlinkUI : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace Tollvane
