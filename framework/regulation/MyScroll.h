#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
}

namespace Tollvane {

// A vertical scroller that settles on one of a fixed number of evenly spaced stops: when a drag on
// the scroll view of its own object ends, the view jumps to the nearest stop (ties to the even one)
// and num becomes the stop's index counted from the top. Nothing settles while the view glides.
// Needs a ScrollRect on the same object, added before it. Init may be called at any time on the
// main thread; num is read by anyone and written only here. The mouse wheel turns one stop per
// notch (its scroll view's own wheel motion is left off).
class MyScroll : public engine::Component, public engine::IEndDragHandler, public engine::IScrollHandler {
public:
    // Starts at stop now of max stops (max - 1 is the last stop's index). With fewer than two stops
    // the end of a drag sets num to 0 and leaves the view where it is.
    void Init(int now, int max);

    int num() const { return m_num; }
    float maxStop() const { return m_max; }

    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    int m_num = 0;
    float m_max = 0.0f;
    engine::Ref<engine::ScrollRect> m_cacheScrollRect;
    float m_wheelRest = 0.0f;  // notches short of a whole stop
};

}  // namespace Tollvane
