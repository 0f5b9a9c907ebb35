/*
 * Switches the settings menu between its pages by toggling their objects' active flags, and ends
 * the menu. Play stores the callback and starts on the top page, OpenAnotherPage moves m_drawPage
 * together with the visible page, and CloseRegulationUI reports to the owner before the menu is
 * destroyed.
 */
#include "framework/regulation/RegulationUIManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Tollvane {

bool RegulationUIManager::IsPage(DrawPage pageNo) {
    const auto index = static_cast<int32_t>(pageNo);
    return index >= 0 && index < static_cast<int32_t>(DrawPage::Max);
}

engine::GameObject* RegulationUIManager::page(DrawPage pageNo) const {
    // The range check comes first because the number is also the array index: Max (3) gives null.
    return IsPage(pageNo) ? m_drawPages[static_cast<size_t>(pageNo)].get() : nullptr;
}

void RegulationUIManager::SetPageActive(DrawPage pageNo, bool active) const {
    if (engine::GameObject* object = page(pageNo)) object->SetActive(active);
}

void RegulationUIManager::Play(std::function<void()> callbackFinish) {
    m_callbackFinish = std::move(callbackFinish);
    if (m_drawPage != DrawPage::Top) SetPageActive(m_drawPage, false);
    m_drawPage = DrawPage::Top;
    SetPageActive(DrawPage::Top, true);
}

void RegulationUIManager::OpenAnotherPage(DrawPage pageNo) {
    if (!IsPage(pageNo)) {
        engine::Log::Error("RegulationUIManager: no page number {}", static_cast<int32_t>(pageNo));
        return;
    }
    SetPageActive(m_drawPage, false);
    m_drawPage = pageNo;
    SetPageActive(m_drawPage, true);
}

void RegulationUIManager::OpenWebPage(WebViewPageInfo webPageNo) {
    if (CommonSettingsWebViewPage* viewer = m_webView.get()) viewer->Open(webPageNo);
}

void RegulationUIManager::CloseRegulationUI() {
    // A key and a tap may both close in one frame; the owner hears of it once.
    if (m_closing) return;
    // Set before the callback runs, so a callback that closes the menu again returns at the guard
    // above.
    m_closing = true;
    if (m_callbackFinish) m_callbackFinish();
    scene().Destroy(gameObject());
}

}  // namespace Tollvane
