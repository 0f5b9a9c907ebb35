/*
 * On a click, finds the link region under the pointer and passes its id to the URL opener. Without
 * a text or its canvas, nothing happens.
 */
#include "framework/TLW_HyperlinkUI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace Tollvane {

void TLW_HyperlinkUI::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    const engine::Text* text = GetComponent<engine::Text>();
    const engine::Canvas* canvas = text ? text->canvas() : nullptr;
    if (!canvas) return;
    // The position comes from the event system, not from the click's event data.
    const engine::Vec2 pointer = engine().Get<engine::EventSystem>().currentPointerPosition();
    const int link = text->FindIntersectingLink(pointer, canvas->eventCamera());
    // A negative index means no link was hit.
    if (link < 0) return;
    engine().Get<engine::UrlOpener>().Open(text->links()[static_cast<size_t>(link)].id);
}

}  // namespace Tollvane
