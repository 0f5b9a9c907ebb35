/*
 * Sets the page's sorting order anew at each enable, so it follows a change in the owner's order.
 */
#include "framework/regulation/CommonEmbeddedPage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Tollvane {

void CommonEmbeddedPage::OnEnable() {
    auto* own = GetComponent<engine::Canvas>();
    const engine::Transform* parent = transform().parent();
    // The search starts at the parent so that the page's own canvas is not taken for the owner's.
    const auto* owner = parent ? parent->gameObject().GetComponentInParent<engine::Canvas>() : nullptr;
    if (!own || !own->overrideSorting() || !owner) return;
    own->SetSortingOrder(owner->sortingCanvas().sortingOrder() + 1);
}

void CommonEmbeddedPage::ClosePage() {
    gameObject().SetActive(false);
}

}  // namespace Tollvane
