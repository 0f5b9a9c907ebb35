/*
 * Turns two counts into dot visibility and colour, skipping empty dot slots.
 */
#include "framework/initial_settings/UserInitialSettingsProgressCircle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace Tollvane {

void UserInitialSettingsProgressCircle::SetProgress(int now, int all) {
    const int count = static_cast<int>(m_circle.size());
    const int shown = std::min(all, count);
    const int lit = std::min(now, count);
    for (int i = 0; i < count; ++i) {
        engine::Image* dot = m_circle[static_cast<size_t>(i)].get();
        if (!dot) continue;
        // With five dots, SetProgress(2, 3) shows indexes 0 to 2, colours 0 and 1 green and 2
        // black.
        dot->gameObject().SetActive(i < shown);
        if (i < shown) dot->SetColor(i < lit ? kLit : kUnlit);
    }
}

}  // namespace Tollvane
