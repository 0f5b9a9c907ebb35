#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class GameObject;
class Text;

// A drop-down list: options (texts), the selected index and change listeners. A click opens the
// list of options, drawn over everything else below (or, without room, above) the drop-down; a
// click on an option selects it and closes the list, a click anywhere else just closes it.
// SetValue notifies the change listeners when the index changes, SetValueWithoutNotify does not.
// Called on the main thread; opening and closing create and destroy the list's objects.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct ListStyle {
        float itemHeight = 90.0f;
        float maxHeight = 720.0f;
        float fontSize = 44.0f;
        Color background{0.97f, 0.97f, 0.97f, 1.0f};
        Color item{1.0f, 1.0f, 1.0f, 1.0f};
        Color selectedItem{0.82f, 0.9f, 1.0f, 1.0f};
        Color text{0.1f, 0.1f, 0.1f, 1.0f};
    };

    const std::vector<std::string>& options() const { return m_options; }
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();
    // The selected index; 0 with no options.
    int value() const { return m_value; }
    // Selects index (clamped to the options); notifies when the index changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    UIEvent<int>& onValueChanged() { return m_onValueChanged; }

    // The text that shows the selected option, if any.
    Text* captionText() const { return m_caption.get(); }
    void SetCaptionText(Text* caption);
    const ListStyle& listStyle() const { return m_style; }
    void SetListStyle(const ListStyle& style) { m_style = style; }

    bool isExpanded() const { return static_cast<bool>(m_list); }
    void Show();
    void Hide();
    // The option objects of the open list, in order (empty when closed).
    std::vector<GameObject*> listItems() const;

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnDisable() override;

private:
    int Clamp(int index) const;
    void RefreshShownValue();
    void BuildBlocker();
    void BuildList();
    void BuildItem(GameObject& content, int index);

    std::vector<std::string> m_options;
    int m_value = 0;
    UIEvent<int> m_onValueChanged;
    Ref<Text> m_caption;
    ListStyle m_style;
    Ref<GameObject> m_list;
    Ref<GameObject> m_blocker;
    Ref<GameObject> m_content;
};

}  // namespace engine
