#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// An on/off switch: a click flips it. Code sets it with SetIsOn (the change listeners run when the
// state changes) or SetIsOnWithoutNotify (they do not). Its graphic (the check mark) is enabled
// exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UIEvent<bool>& onValueChanged() { return m_onValueChanged; }

    Graphic* graphic() const { return m_graphic.get(); }
    void SetGraphic(Graphic* graphic);

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void ShowState();

    bool m_isOn = false;
    Ref<Graphic> m_graphic;
    UIEvent<bool> m_onValueChanged;
};

}  // namespace engine
