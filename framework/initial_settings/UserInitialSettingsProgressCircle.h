#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace Tollvane {

// The wizard's progress dots: shows a number of dots with the first few lit.
class UserInitialSettingsProgressCircle : public engine::Component {
public:
    static constexpr engine::Color kLit{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color kUnlit{0.0f, 0.0f, 0.0f, 1.0f};

    struct Settings {
        std::vector<engine::Ref<engine::Image>> m_circle;  // the dots, in order (five for the US path)
    };

    explicit UserInitialSettingsProgressCircle(Settings settings) : m_circle(std::move(settings.m_circle)) {}

    // Shows min(all, dots) dots (the rest inactive), the first min(now, dots) of them green and the
    // other shown ones black; hidden dots keep their colour. Called by the wizard on every page change.
    void SetProgress(int now, int all);

    const std::vector<engine::Ref<engine::Image>>& circle() const { return m_circle; }

private:
    std::vector<engine::Ref<engine::Image>> m_circle;
};

}  // namespace Tollvane
