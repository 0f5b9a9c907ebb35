/*
 * Opens a list of option rows at the drop-down and closes it again, building the objects anew on
 * each opening and destroying them in Hide. Show makes a transparent blocker over the root canvas
 * first and the list one sorting step above it, so a click outside the list reaches the blocker,
 * which calls Hide. A row's click goes through SetValue, which updates the caption and then
 * notifies, before Hide. The index stays within the options because each change of it is clamped
 * or reset to 0.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// The list and its click-away blocker draw over every other canvas of their tier.
constexpr int kListSortingOrder = 30000;
constexpr int kBlockerSortingOrder = kListSortingOrder - 1;
constexpr float kLabelInset = 24.0f;

// Destruction is deferred, so the object is switched off first to stop drawing and taking hits at
// once. The cleared reference makes isExpanded false right away.
void DestroyNow(Ref<GameObject>& object) {
    if (GameObject* target = object.get()) {
        target->SetActive(false);
        target->scene().Destroy(*target);
    }
    object.reset();
}

}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    m_options.insert(m_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    m_options.clear();
    m_value = 0;
    RefreshShownValue();
}

// With 3 options, 7 becomes 2 and -1 becomes 0. The empty case returns early because std::clamp
// must not get an upper bound of -1 below its lower bound of 0.
int Dropdown::Clamp(int index) const {
    if (m_options.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(m_options.size()) - 1);
}

// Compares after clamping: with 3 options and index 2 selected, SetValue(9) notifies nobody.
void Dropdown::SetValue(int index) {
    const int clamped = Clamp(index);
    if (clamped == m_value) return;
    SetValueWithoutNotify(clamped);
    m_onValueChanged.Invoke(m_value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    m_value = Clamp(index);
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* caption) {
    m_caption = caption;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = m_caption.get()) {
        caption->SetText(m_options.empty() ? std::string() : m_options[static_cast<size_t>(m_value)]);
    }
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    if (isExpanded()) {
        Hide();
    } else {
        Show();
    }
}

// The blocker hangs under the root canvas, not under the drop-down, so it would stay and swallow
// clicks if the list were not closed here.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::Show() {
    if (isExpanded() || m_options.empty() || !isActiveAndEnabled()) return;
    // BuildBlocker and BuildList use the parent canvas without checking it again.
    if (!gameObject().GetComponentInParent<Canvas>()) return;
    BuildBlocker();
    BuildList();
}

void Dropdown::Hide() {
    DestroyNow(m_list);
    DestroyNow(m_blocker);
    m_content.reset();
}

std::vector<GameObject*> Dropdown::listItems() const {
    std::vector<GameObject*> items;
    if (const GameObject* content = m_content.get()) {
        for (Transform* child : content->transform().children()) items.push_back(&child->gameObject());
    }
    return items;
}

void Dropdown::BuildBlocker() {
    Canvas& root = gameObject().GetComponentInParent<Canvas>()->rootCanvas();
    RectTransform& blocker = CreateUIObject(scene(), "Blocker", &root.transform());
    blocker.Stretch();
    Canvas& canvas = blocker.gameObject().AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(kBlockerSortingOrder);
    blocker.gameObject().AddComponent<Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    blocker.gameObject().AddComponent<Button>().onClick().Connect(*this, [this] { Hide(); });
    m_blocker = &blocker.gameObject();
}

void Dropdown::BuildList() {
    const float fullHeight = m_style.itemHeight * static_cast<float>(m_options.size());
    // Ten options at the default height of 90 need 900 and get a 720 high window to scroll in;
    // three get 270 and need no scrolling.
    const float height = std::min(m_style.maxHeight, fullHeight);
    RectTransform& list = CreateUIObject(scene(), "Dropdown List", &transform());
    // Anchored along the drop-down's bottom edge with the pivot at its own top, the list hangs
    // below at the same width.
    list.SetAnchors(Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f));
    list.SetPivot(Vec2(0.5f, 1.0f));
    list.SetSizeDelta(Vec2(0.0f, height));
    list.SetAnchoredPosition(Vec2(0.0f));
    // Without room below, the list opens upwards.
    const Canvas& root = gameObject().GetComponentInParent<Canvas>()->rootCanvas();
    const std::optional<Vec2> bottom = root.WorldToScreenPoint(list.WorldCorners()[0]);
    const std::optional<Vec2> top = root.WorldToScreenPoint(GetComponent<RectTransform>()->WorldCorners()[1]);
    // The distance from top to bottom covers drop-down and list together. With the bottom at -100
    // and the top at 500, the list flips if the screen is at least 1100 high; with no room either
    // way it stays below.
    if (bottom && top && bottom->y < 0.0f && top->y + (top->y - bottom->y) <= root.screenSize().y) {
        list.SetAnchors(Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f));
        list.SetPivot(Vec2(0.5f, 0.0f));
        list.SetAnchoredPosition(Vec2(0.0f));
    }

    GameObject& object = list.gameObject();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(kListSortingOrder);
    object.AddComponent<Image>().SetColor(m_style.background);
    object.AddComponent<RectMask2D>();
    auto& scroll = object.AddComponent<ScrollRect>();
    scroll.SetHorizontal(false);
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);

    RectTransform& content = CreateUIObject(scene(), "Content", &list.transform());
    content.SetAnchors(Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f));
    content.SetPivot(Vec2(0.5f, 1.0f));
    content.SetSizeDelta(Vec2(0.0f, fullHeight));
    content.SetAnchoredPosition(Vec2(0.0f));
    auto& layout = content.gameObject().AddComponent<VerticalLayoutGroup>();
    layout.SetControlChildWidth(true);
    layout.SetFitHeight(true);
    scroll.SetContent(&content);
    m_list = &object;
    m_content = &content.gameObject();
    for (int i = 0; i < static_cast<int>(m_options.size()); ++i) BuildItem(content.gameObject(), i);
    layout.Rebuild();
    if (fullHeight > height) {
        const float above = m_style.itemHeight * static_cast<float>(m_value);
        // 1 is the top. Twelve rows of 90 in a 720 window leave 360 to scroll: index 3 has 270
        // above it and gives 0.25, while index 6 gives -0.5 and is clamped to 0, the end.
        scroll.SetVerticalNormalizedPosition(std::clamp(1.0f - above / (fullHeight - height), 0.0f, 1.0f));
    }
}

void Dropdown::BuildItem(GameObject& content, int index) {
    RectTransform& item = CreateUIObject(scene(), "Item " + std::to_string(index), &content.transform());
    item.SetSizeDelta(Vec2(0.0f, m_style.itemHeight));
    item.gameObject().AddComponent<Image>().SetColor(index == m_value ? m_style.selectedItem : m_style.item);
    item.gameObject().AddComponent<Button>().onClick().Connect(*this, [this, index] {
        SetValue(index);
        Hide();
    });
    RectTransform& label = CreateUIObject(scene(), "Label", &item.transform());
    label.Stretch(kLabelInset, 0.0f, kLabelInset, 0.0f);
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetRichText(false);
    text.SetText(m_options[static_cast<size_t>(index)]);
    text.SetFontSize(m_style.fontSize);
    text.SetAlignment(TextAnchor::MiddleLeft);
    text.SetColor(m_style.text);
    // Hits fall through to the row's image, which sits on the same object as the button.
    text.SetRaycastTarget(false);
}

}  // namespace engine
