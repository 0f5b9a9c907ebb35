#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

namespace content {

// Keeps a text of a row on its side for the reading direction of the shown language: as built for
// left-to-right languages, mirrored across its parent's middle (position and alignment) while the
// shown language reads right to left, so a row such as "Rescued 16 / 16 caught" is read in order.
// Follows every change of the shown language. Main thread only.
class ReadingSide : public engine::Component {
public:
    // The text's position and alignment when first applied are the left-to-right ones.
    ReadingSide();

    // Places the text for the shown language now.
    void Apply();

    static bool ShownLanguageReadsRightToLeft();

protected:
    void Start() override;

private:
    bool m_captured = false;
    engine::Vec2 m_position{0.0f};
    engine::TextAnchor m_alignment = engine::TextAnchor::MiddleCenter;
};

}  // namespace content
