#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Tollvane {

// The mechanism the four drum-roll pickers share. A picker sits on an object with a vertical
// scroll view; its rows (a blank row, one text row per value, a blank row, each 50 tall) are
// children of the scroll content, and row n in the middle of the view puts the content's anchored
// y at 50 n - 50. The list settles on a row (snap) when it slows below 100 units per second while
// not dragged, or on a tap while it moves slower than that; a tap on a faster list is ignored. The
// mouse wheel moves the list by whole rows, one per notch, and then settles as a snap does (its
// scroll view's own wheel motion is left off).
//
// Called by the engine (pointer events, Update) and by its page when the page is shown (Init of
// the derived picker); main thread only.
class UserInitialSettingsDrumRollBase : public engine::Component,
                                        public engine::IBeginDragHandler,
                                        public engine::IEndDragHandler,
                                        public engine::IPointerClickHandler,
                                        public engine::IScrollHandler {
public:
    static constexpr float kRowHeight = 50.0f;
    static constexpr float kContentOffset = -50.0f;
    // Below this vertical speed (reference units per second) the list settles.
    static constexpr float kSnapSpeed = 100.0f;

    struct Settings {
        engine::Template m_stateText;     // a row: an object with a text, 50 tall
        engine::Template m_headerPrefab;  // the blank row at each end
        engine::Ref<engine::RectTransform> m_content;
    };

    // The chosen row's index. Read by anyone; written only by the picker.
    int num() const { return m_num; }
    // The index of the last row.
    float max() const { return m_max; }
    bool isDragging() const { return m_isDrag; }
    engine::ScrollRect* scrollRect() const { return m_cacheScrollRect.get(); }
    engine::RectTransform* content() const { return m_content.get(); }

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;
    // Moves the list by whole rows (down the list for positive rows), then settles and stores as
    // a snap does. Ignored while a finger drags the list.
    void StepRows(int rows);

    // The nearest whole number, a tie going to the even one.
    static int RoundHalfToEven(float value);

protected:
    explicit UserInitialSettingsDrumRollBase(Settings settings);

    void Awake() override;
    void Update() override;

    // Build steps shared by every picker: caches the scroll view when missing, replaces the
    // content's rows by a blank row, one row per label and a blank row, and returns the label rows.
    std::vector<engine::GameObject*> BuildRows(const std::vector<std::string>& labels);
    // Sets num and the last row's index, then places the content on num. An index outside the rows
    // (stored data may hold any number) is shown on the nearest row.
    void Select(int index, float max);
    // The row of a stored value counted from firstValue, for any stored value (no overflow).
    static int RowOf(int32_t value, int32_t firstValue);
    // The last row's index changes without a rebuild (the day picker's hidden days).
    void SetMax(float max) { m_max = max; }
    // Settles on the nearest row and stores it.
    void snap();
    // Snap without storing: num from the scroll position, the position on the nearest stop.
    void Align();
    // What the picker stores once it has settled on num.
    virtual void Store() = 0;
    // After a drag ended (the year picker snaps at once when the list is at rest).
    virtual void AfterDragEnded() {}

    float verticalVelocity() const;
    void StopScroll();

private:
    void CacheScrollRect();
    // A soft tick each time another row reaches the centre of the view.
    void TickOnRowChange();

    engine::Template m_stateText;
    engine::Template m_headerPrefab;
    engine::Ref<engine::RectTransform> m_content;
    int m_num = 0;
    engine::Ref<engine::ScrollRect> m_cacheScrollRect;
    float m_max = 0.0f;
    bool m_isDrag = false;
    float m_wheelRest = 0.0f;  // notches short of a whole row (a trackpad scrolls in fractions)
    int m_centreRow = kNoRow;
    static constexpr int kNoRow = -1000000;
};

}  // namespace Tollvane
