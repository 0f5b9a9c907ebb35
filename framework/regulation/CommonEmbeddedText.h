#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/regulation/MyScroll.h"

namespace Tollvane {

// The scrolling text of an embedded page, on the scroll view's content: a column of text rows (the
// content's children with a Text, stacked by a VerticalLayoutGroup with fitHeight on the same
// object). It keeps every row exactly as tall as its laid-out lines at the column's width and with
// the font the texts are drawn with, and redoes that whenever either changes (the renderer installs
// its font after start-up, a window changes width).
//
// With a pager (a MyScroll on the scroll view) the text reads page by page: the stops are spaced
// at most kPageStep of the view's height apart, so every line settles in view at some stop, and the
// page label shows "page / pages". Runs in Update; main thread only.
class CommonEmbeddedText : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::ScrollRect> _scrollRect;
        engine::Ref<MyScroll> _pager;          // none: the text scrolls freely
        engine::Ref<engine::Text> _pageLabel;  // none: no page label
        float _rowPadding = 8.0f;              // added below each row's lines, reference units
    };

    // The share of the view's height between two stops (the rest is seen again on the next page).
    static constexpr float kPageStep = 0.9f;

    explicit CommonEmbeddedText(Settings settings)
        : m_scrollRect(settings._scrollRect),
          m_pager(settings._pager),
          m_pageLabel(settings._pageLabel),
          m_rowPadding(settings._rowPadding) {}

    // The number of stops of the pager for the current layout (1 without one or for a short text).
    int pageCount() const { return m_pageCount; }
    // Lays the rows out now (also done by Update when needed).
    void Refit();

protected:
    void Update() override;

private:
    float ColumnWidth() const;
    void FitPager();
    void ShowPage();

    engine::Ref<engine::ScrollRect> m_scrollRect;
    engine::Ref<MyScroll> m_pager;
    engine::Ref<engine::Text> m_pageLabel;
    float m_rowPadding;

    float m_fittedWidth = -1.0f;
    uint64_t m_fittedFonts = ~uint64_t{0};  // the font provider's generation fitted to
    float m_fittedViewHeight = -1.0f;
    int m_pageCount = 1;
    int m_shownPage = -1;
};

}  // namespace Tollvane
