/*
 * Turns scroll motion into a chosen row for the drum-roll pickers. Drags and glides end in snap,
 * which reads the row from the scroll position, moves the list onto it and calls the derived
 * picker's Store. Wheel steps and selection by code go the other way: Select sets the row and
 * places the content to match. m_num, m_max and the content position must agree, so rows are built
 * and Select is called before the list can settle.
 */
#include "framework/initial_settings/UserInitialSettingsDrumRollBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFeedback.h"

namespace Tollvane {

UserInitialSettingsDrumRollBase::UserInitialSettingsDrumRollBase(Settings settings)
    : m_stateText(std::move(settings.m_stateText)),
      m_headerPrefab(std::move(settings.m_headerPrefab)),
      m_content(settings.m_content) {}

int UserInitialSettingsDrumRollBase::RoundHalfToEven(float value) {
    const float floor = std::floor(value);
    // Taking the floor keeps the fraction in 0 to 1 for negative values too. So 2.5 gives 2, 3.5
    // gives 4 and -0.5 gives 0.
    const float fraction = value - floor;
    auto whole = static_cast<int>(floor);
    if (fraction > 0.5f || (fraction == 0.5f && whole % 2 != 0)) ++whole;
    return whole;
}

void UserInitialSettingsDrumRollBase::Awake() {
    CacheScrollRect();
}

void UserInitialSettingsDrumRollBase::CacheScrollRect() {
    if (!m_cacheScrollRect) m_cacheScrollRect = GetComponent<engine::ScrollRect>();
    // The wheel steps by rows here, not by the scroll view's distance.
    if (engine::ScrollRect* scroll = m_cacheScrollRect.get()) scroll->SetScrollSensitivity(0.0f);
}

float UserInitialSettingsDrumRollBase::verticalVelocity() const {
    const engine::ScrollRect* scroll = m_cacheScrollRect.get();
    return scroll ? scroll->velocity().y : 0.0f;
}

void UserInitialSettingsDrumRollBase::StopScroll() {
    if (engine::ScrollRect* scroll = m_cacheScrollRect.get()) scroll->SetVelocity(engine::Vec2(0.0f));
}

void UserInitialSettingsDrumRollBase::Update() {
    // Comes before the early return so that rows also tick during a drag or a fast glide.
    TickOnRowChange();
    const float velocity = verticalVelocity();
    // A list at rest is skipped, otherwise Store would run every frame.
    if (m_isDrag || velocity == 0.0f || std::abs(velocity) >= kSnapSpeed) return;
    snap();
    // Without this the remaining speed would carry the list off its row and settle it again next
    // frame.
    StopScroll();
}

void UserInitialSettingsDrumRollBase::TickOnRowChange() {
    const engine::RectTransform* content = m_content.get();
    if (!content) return;
    const float rows = (content->anchoredPosition().y - kContentOffset) / kRowHeight;
    // Rounds to the nearest row: a content y of 120 is 3.4 rows and gives 3, while 130 is 3.6 and
    // gives 4.
    const int row = static_cast<int>(std::floor(rows + 0.5f));
    // The first look only learns where the list stands.
    if (m_centreRow != kNoRow && row != m_centreRow)
        engine::UIFeedback::Notify(engine(), engine::UIFeedbackKind::Tick);
    m_centreRow = row;
}

void UserInitialSettingsDrumRollBase::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
    m_isDrag = true;
}

void UserInitialSettingsDrumRollBase::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    // Cleared before the hook, so a derived picker already sees the drag as over.
    m_isDrag = false;
    AfterDragEnded();
}

void UserInitialSettingsDrumRollBase::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    if (std::abs(verticalVelocity()) >= kSnapSpeed) return;
    snap();
    StopScroll();
}

void UserInitialSettingsDrumRollBase::OnScroll(engine::PointerEventData& eventData) {
    // A notch away from the user shows the row above.
    m_wheelRest -= eventData.scrollDelta.y;
    // Truncation leaves a rest with the same sign. Three events of 0.4 add up to -1.2: one row up,
    // with -0.2 kept for the next event. Whole notches are used up here even if StepRows ignores
    // them during a drag.
    const float whole = std::trunc(m_wheelRest);
    m_wheelRest -= whole;
    if (whole != 0.0f) StepRows(static_cast<int>(whole));
}

void UserInitialSettingsDrumRollBase::StepRows(int rows) {
    if (m_isDrag || rows == 0) return;
    const int last = std::max(0, static_cast<int>(m_max));
    // Added in 64 bits so that a huge step cannot overflow, then held to the list: 5 rows up from
    // row 3 ends at row 0.
    const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(m_num) + rows, 0, last);
    const int centre = m_centreRow;
    Select(static_cast<int>(target), m_max);
    m_centreRow = centre;  // unlike a jump by code, a wheel step passes rows and ticks as a drag does
    // Any glide left over is stopped first, so the list stays on the row that snap then stores.
    StopScroll();
    snap();
}

std::vector<engine::GameObject*> UserInitialSettingsDrumRollBase::BuildRows(
    const std::vector<std::string>& labels) {
    // Done here as well as in Awake, so rows can be built before Awake has run.
    CacheScrollRect();
    std::vector<engine::GameObject*> rows;
    engine::RectTransform* content = m_content.get();
    if (!content) return rows;
    // Destroyed at the end of the frame; the layout already leaves them out.
    for (engine::Transform* child : content->transform().children()) scene().Destroy(child->gameObject());
    engine::Transform* parent = &content->transform();
    if (m_headerPrefab.valid()) scene().Instantiate(m_headerPrefab, parent);
    rows.reserve(labels.size());
    for (const std::string& label : labels) {
        // Without a row template the result is empty. Otherwise it has one row per label in label
        // order, even where a row has no text component, so an index in it is also a row number.
        if (!m_stateText.valid()) break;
        engine::GameObject& row = scene().Instantiate(m_stateText, parent);
        if (auto* text = row.GetComponentInChildren<engine::Text>(true)) text->SetText(label);
        rows.push_back(&row);
    }
    if (m_headerPrefab.valid()) scene().Instantiate(m_headerPrefab, parent);
    return rows;
}

int UserInitialSettingsDrumRollBase::RowOf(int32_t value, int32_t firstValue) {
    // Anything below firstValue becomes -1, which Select then shows as row 0.
    const int64_t row = static_cast<int64_t>(value) - firstValue;
    return static_cast<int>(std::clamp<int64_t>(row, -1, std::numeric_limits<int32_t>::max()));
}

// Does not call Store: an out-of-range stored value is shown on the nearest row but stays as it is
// until the list settles.
void UserInitialSettingsDrumRollBase::Select(int index, float max) {
    m_max = max;
    m_num = std::clamp(index, 0, std::max(0, static_cast<int>(max)));
    m_centreRow = kNoRow;  // a jump by code is no row passing
    if (engine::RectTransform* content = m_content.get()) {
        const engine::Vec2 position = content->anchoredPosition();
        // Row 3 puts the content at y 100; x is left alone.
        content->SetAnchoredPosition({position.x, kRowHeight * static_cast<float>(m_num) + kContentOffset});
    }
}

void UserInitialSettingsDrumRollBase::Align() {
    engine::ScrollRect* scroll = m_cacheScrollRect.get();
    // A single row has m_max 0, which would make the division below one by zero.
    if (!scroll || m_max <= 0.0f) {
        m_num = 0;
        return;
    }
    const float c = std::clamp(scroll->verticalNormalizedPosition(), 0.0f, 1.0f);
    // The normalized position is 1 at the top and 0 at the bottom, hence the subtraction. With
    // m_max 11 and c 0.75, the row is 2.75 rounded to 3, the stop is 8.25 rounded to 8, and the
    // list moves to 8/11.
    m_num = RoundHalfToEven(m_max - c * m_max);
    const int stop = RoundHalfToEven(c * m_max);
    scroll->SetVerticalNormalizedPosition(static_cast<float>(stop) / m_max);
}

void UserInitialSettingsDrumRollBase::snap() {
    // Must come first, since Store works from the row that Align puts in m_num.
    Align();
    Store();
}

}  // namespace Tollvane
