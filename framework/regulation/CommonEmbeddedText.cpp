/*
 * Fits text rows to their laid-out lines and derives the pager's stops from the resulting height.
 * Update compares the column width, font generation and view height with those of the last fit and
 * calls Refit when one differs; Refit sizes the rows, restacks them and hands over to FitPager.
 * ShowPage runs after that, so the label is written from the current page count.
 */
#include "framework/regulation/CommonEmbeddedText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Tollvane {
namespace {

// Taller than any text the game ships, so the layout never runs out of room.
constexpr float kUnboundedHeight = 1.0e7f;

float LinesHeight(const engine::Text& text, float width, const engine::FontMetricsProvider& fonts) {
    const engine::Rect area{0.0f, 0.0f, width, kUnboundedHeight};
    const engine::TextLayoutResult layout = engine::LayoutText(
        engine::DecodeUtf8(text.displayText()), text.style(), area, fonts.shaper(), fonts.language());
    return static_cast<float>(layout.lineCount) * layout.lineHeight;
}

float ViewHeight(const engine::ScrollRect* scroll) {
    const engine::RectTransform* view = scroll ? scroll->viewport() : nullptr;
    return view ? view->rect().height : 0.0f;
}

}  // namespace

float CommonEmbeddedText::ColumnWidth() const {
    const auto* column = GetComponent<engine::RectTransform>();
    if (!column) return 0.0f;
    float width = column->rect().width;
    // Rows lie inside the group's padding, so lines must be broken at the narrower width.
    if (const auto* layout = GetComponent<engine::VerticalLayoutGroup>())
        width -= layout->padding().left + layout->padding().right;
    return std::max(0.0f, width);
}

void CommonEmbeddedText::Update() {
    const uint64_t fonts = engine().Get<engine::FontMetricsProvider>().generation();
    const float viewHeight = ViewHeight(m_scrollRect.get());
    // ColumnWidth is never negative, so the initial m_fittedWidth of -1 forces a fit on the first
    // Update unless Refit has already run.
    if (ColumnWidth() != m_fittedWidth || fonts != m_fittedFonts || viewHeight != m_fittedViewHeight) Refit();
    ShowPage();
}

void CommonEmbeddedText::Refit() {
    const engine::FontMetricsProvider& fonts = engine().Get<engine::FontMetricsProvider>();
    const float width = ColumnWidth();
    for (engine::RectTransform* row : GetComponent<engine::RectTransform>()->childRects()) {
        const auto* text = row->gameObject().GetComponent<engine::Text>();
        if (!text) continue;
        const float height = std::ceil(LinesHeight(*text, width, fonts)) + m_rowPadding;
        row->SetSizeDelta({row->sizeDelta().x, height});
    }
    // The rebuild has to come before FitPager, which reads the content's height that results from
    // the new row heights.
    if (auto* layout = GetComponent<engine::VerticalLayoutGroup>()) layout->Rebuild();
    m_fittedWidth = width;
    m_fittedFonts = fonts.generation();
    m_fittedViewHeight = ViewHeight(m_scrollRect.get());
    FitPager();
}

void CommonEmbeddedText::FitPager() {
    MyScroll* pager = m_pager.get();
    if (!pager) return;
    const float viewHeight = m_fittedViewHeight;
    const float hidden = GetComponent<engine::RectTransform>()->rect().height - viewHeight;
    int pages = 1;
    // With a view of 1000 and a content of 2500, 1500 is hidden; 1500 / 900 rounds up to 2, plus
    // the top stop makes 3 pages, 750 apart. Text that fits the view keeps one page.
    if (viewHeight > 0.0f && hidden > 0.0f)
        pages = static_cast<int>(std::ceil(hidden / (viewHeight * kPageStep))) + 1;
    // The pager's own maxStop is compared too, so a pager that does not yet hold this count is
    // still initialised.
    if (pages == m_pageCount && pager->maxStop() == static_cast<float>(pages - 1)) return;
    m_pageCount = pages;
    // The reader's stop is kept where it still exists: stop 4 of 5 pages becomes stop 2 when only
    // 3 remain.
    pager->Init(std::clamp(pager->num(), 0, pages - 1), pages);
    // The total may change while the stop stays the same, so this makes ShowPage write the label
    // again.
    m_shownPage = -1;
}

void CommonEmbeddedText::ShowPage() {
    engine::Text* label = m_pageLabel.get();
    const MyScroll* pager = m_pager.get();
    if (!label || !pager || pager->num() == m_shownPage) return;
    m_shownPage = pager->num();
    label->SetText(fmt::format("{} / {}", m_shownPage + 1, m_pageCount));
}

}  // namespace Tollvane
