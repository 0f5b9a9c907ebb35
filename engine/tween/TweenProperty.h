#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <variant>

#include "engine/core/Math.h"
#include "engine/tween/RotateMode.h"

namespace engine {

class Transform;

// The value types a tween can animate through a getter and a setter.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Vec4> || std::same_as<T, Quat> || std::same_as<T, Color>;

namespace detail {

template <TweenValue T>
struct Accessor {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

// What one value tween reads and writes (a getter/setter pair or a transform property) with its
// start and end values. Internal to TweenManager: it captures the start when the tween begins and
// writes the value for an eased fraction every step.
class TweenProperty {
public:
    enum class Channel : uint8_t {
        None,
        Custom,
        Position,
        LocalPosition,
        PositionAxis,
        LocalPositionAxis,
        LocalScale,
        Rotation,
        LocalRotation,
    };

    TweenProperty() = default;

    template <TweenValue T>
    static TweenProperty Custom(Accessor<T> accessor, const T& end);
    // end holds a position or scale in xyz, one coordinate in x (the axis channels, axis 0..2),
    // or Euler angles in degrees in xyz (the rotation channels).
    static TweenProperty ForTransform(Channel channel, Transform& target, const Vec4& end, int axis = 0,
                                      RotateMode mode = RotateMode::Shortest);

    // Reads the current value as the start; the end is the given value, or start + value if relative.
    void Capture(bool relative);
    // Writes the value at eased fraction e: 0 is the start, 1 the end, and e may leave 0..1.
    void Apply(float e);

private:
    enum class Blend : uint8_t { Lerp, Turn, Euler };

    Vec4 Read() const;
    void Write(const Vec4& value);
    bool IsRotationChannel() const;
    void CaptureRotation(const Quat& current, bool relative);
    void PrepareTurn(const Quat& from, const Quat& to);

    Channel m_channel = Channel::None;
    Blend m_blend = Blend::Lerp;
    RotateMode m_mode = RotateMode::Shortest;
    int m_axis = 0;
    Transform* m_transform = nullptr;
    std::variant<std::monostate, Accessor<float>, Accessor<Vec2>, Accessor<Vec3>, Accessor<Vec4>,
                 Accessor<Quat>, Accessor<Color>>
        m_accessor;
    Vec4 m_given{0.0f};
    Vec4 m_from{0.0f};
    Vec4 m_to{0.0f};
    Vec4 m_turn{0.0f};  // a quaternion turn from start to end: unit axis in xyz, angle (radians) in w
};

}  // namespace detail
}  // namespace engine
