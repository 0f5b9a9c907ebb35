/*
 * Flips a text's horizontal position and alignment when the shown language reads right to left,
 * and restores them when it does not. Start and each language change both lead to Apply, which
 * works from the placement it captured on its first run.
 */
#include "content/ReadingSide.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace content {
namespace {

// Swaps left and right within the same row; centred anchors have no side and come back unchanged.
engine::TextAnchor Mirrored(engine::TextAnchor anchor) {
    using A = engine::TextAnchor;
    switch (anchor) {
        case A::UpperLeft:
            return A::UpperRight;
        case A::UpperRight:
            return A::UpperLeft;
        case A::MiddleLeft:
            return A::MiddleRight;
        case A::MiddleRight:
            return A::MiddleLeft;
        case A::LowerLeft:
            return A::LowerRight;
        case A::LowerRight:
            return A::LowerLeft;
        default:
            return anchor;
    }
}

}  // namespace

ReadingSide::ReadingSide() {
    Tollvane::ShownLanguage::onChanged().Connect(*this, [this] { Apply(); });
}

bool ReadingSide::ShownLanguageReadsRightToLeft() {
    // A prefix test, so a tag with a region such as "ar-EG" counts too.
    return Tollvane::ShownLanguage::Tag(Tollvane::ShownLanguage::Current()).starts_with("ar");
}

void ReadingSide::Start() {
    Apply();
}

void ReadingSide::Apply() {
    auto* rect = GetComponent<engine::RectTransform>();
    auto* text = GetComponent<engine::Text>();
    if (!rect || !text) return;
    // Captured once, so repeated calls cannot flip a flipped value: x = -120 becomes 120 and later
    // returns to -120.
    if (!m_captured) {
        m_position = rect->anchoredPosition();
        m_alignment = text->alignment();
        m_captured = true;
    }
    const bool mirrored = ShownLanguageReadsRightToLeft();
    rect->SetAnchoredPosition({mirrored ? -m_position.x : m_position.x, m_position.y});
    text->SetAlignment(mirrored ? Mirrored(m_alignment) : m_alignment);
}

}  // namespace content
