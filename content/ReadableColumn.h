#pragma once

#include "engine/core/Component.h"

namespace content {

// Keeps a stretched element's sides `margin` reference units inside its parent's, but never lets it
// grow wider than maxWidth: on a wide (landscape) screen it stays centred at a width whose lines
// still read comfortably. Top and bottom are left as set. Runs when enabled and in every Update; the
// texts inside follow the new width by the next frame at the latest.
class ReadableColumn : public engine::Component {
public:
    ReadableColumn(float margin, float maxWidth) : m_margin(margin), m_maxWidth(maxWidth) {}

    // Places the sides now.
    void Fit();

protected:
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }

private:
    float m_margin;
    float m_maxWidth;
};

}  // namespace content
