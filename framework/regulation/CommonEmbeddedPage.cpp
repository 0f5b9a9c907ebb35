#include "framework/regulation/CommonEmbeddedPage.h"

#include "engine/core/GameObject.h"

namespace Tollvane {

void CommonEmbeddedPage::ClosePage() {
    gameObject().SetActive(false);
}

}  // namespace Tollvane
