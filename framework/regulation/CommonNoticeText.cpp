/*
 * Counts m_secondsLeft down in unscaled time and switches only the Text component, leaving the
 * object active so that Update can end the showing.
 */
#include "framework/regulation/CommonNoticeText.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Tollvane {

void CommonNoticeText::Awake() {
    SetVisible(false);
}

void CommonNoticeText::Show() {
    m_secondsLeft = kShownSeconds;
    SetVisible(true);
}

void CommonNoticeText::Update() {
    // Once the time has run out, the text is not touched again until the next Show.
    if (m_secondsLeft <= 0.0f) return;
    m_secondsLeft -= engine().time().unscaledDeltaTime;
    if (m_secondsLeft <= 0.0f) SetVisible(false);
}

void CommonNoticeText::SetVisible(bool visible) {
    if (auto* text = GetComponent<engine::Text>()) text->SetEnabled(visible);
}

}  // namespace Tollvane
