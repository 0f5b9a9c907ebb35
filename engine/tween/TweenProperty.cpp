/*
 * Animates one value by reading its start, fixing its end and writing a blend of the two for each
 * eased fraction. Every supported type travels as a Vec4, so reading, storing and blending share
 * one path, and the channel decides which getter, setter or transform property is touched. Capture
 * has to run before Apply: it fills the start and end and picks the blend mode that Apply then
 * follows. Rotations blend either as one turn about a fixed axis or as separate Euler angles, and
 * in the Euler case the stored start and end are degrees rather than quaternion components.
 */
#include "engine/tween/TweenProperty.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine::detail {
namespace {

// Euler angles read back from a rotation sit in 0..360; a reading a hair below 360 is a 0 that
// lost precision, and taken literally it would add a whole turn.
constexpr float kNearFullTurn = 1e-3f;

Vec4 Pack(float v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
Vec4 Pack(const Vec2& v) {
    return {v, 0.0f, 0.0f};
}
Vec4 Pack(const Vec3& v) {
    return {v, 0.0f};
}
Vec4 Pack(const Vec4& v) {
    return v;
}
// Stored as x, y, z, w, while the Quat constructor used in Unpack takes w first; the two orders
// must stay matched or rotations come back scrambled.
Vec4 Pack(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec4 Pack(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

template <typename T>
T Unpack(const Vec4& v);
template <>
float Unpack<float>(const Vec4& v) {
    return v.x;
}
template <>
Vec2 Unpack<Vec2>(const Vec4& v) {
    return {v.x, v.y};
}
template <>
Vec3 Unpack<Vec3>(const Vec4& v) {
    return {v.x, v.y, v.z};
}
template <>
Vec4 Unpack<Vec4>(const Vec4& v) {
    return v;
}
template <>
Quat Unpack<Quat>(const Vec4& v) {
    return {v.w, v.x, v.y, v.z};
}
template <>
Color Unpack<Color>(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

// With a reading of 359.9995 and an end of 90, the literal difference would be almost -270
// degrees; treating the reading as 0 gives the intended +90.
Vec3 CleanEuler(Vec3 degrees) {
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] > 360.0f - kNearFullTurn) degrees[i] = 0.0f;
    }
    return degrees;
}

// The signed difference in -180..180 that turns `from` into `to` the shorter way.
Vec3 ShorterDelta(const Vec3& from, const Vec3& to) {
    Vec3 delta = to - from;
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign and leaves a value strictly between -360 and 360, so a single
        // correction below is enough. From 350 to 10 the difference is -340, which becomes +20;
        // from 10 to 350 it is 340, which becomes -20. Exactly 180 or -180 stays as it is.
        delta[i] = std::fmod(delta[i], 360.0f);
        if (delta[i] > 180.0f) delta[i] -= 360.0f;
        if (delta[i] < -180.0f) delta[i] += 360.0f;
    }
    return delta;
}

}  // namespace

template <TweenValue T>
TweenProperty TweenProperty::Custom(Accessor<T> accessor, const T& end) {
    TweenProperty property;
    property.m_channel = Channel::Custom;
    // The variant alternative chosen here is the record of the value type: Read, Write and Capture
    // recover T from it.
    property.m_accessor = std::move(accessor);
    property.m_given = Pack(end);
    return property;
}

// The template body lives in this source file, so other files can link only against the
// instantiations listed here. A type added to TweenValue needs a line here, a Pack and Unpack pair
// and an Accessor in the variant.
template TweenProperty TweenProperty::Custom<float>(Accessor<float>, const float&);
template TweenProperty TweenProperty::Custom<Vec2>(Accessor<Vec2>, const Vec2&);
template TweenProperty TweenProperty::Custom<Vec3>(Accessor<Vec3>, const Vec3&);
template TweenProperty TweenProperty::Custom<Vec4>(Accessor<Vec4>, const Vec4&);
template TweenProperty TweenProperty::Custom<Quat>(Accessor<Quat>, const Quat&);
template TweenProperty TweenProperty::Custom<Color>(Accessor<Color>, const Color&);

// Keeps a plain pointer to the target without owning it, so the transform must still exist
// whenever Capture or Apply runs.
TweenProperty TweenProperty::ForTransform(Channel channel, Transform& target, const Vec4& end, int axis,
                                          RotateMode mode) {
    TweenProperty property;
    property.m_channel = channel;
    property.m_transform = &target;
    property.m_given = end;
    // The axis later indexes a Vec3, so it is forced into range; 5 would become 2.
    property.m_axis = std::clamp(axis, 0, 2);
    property.m_mode = mode;
    return property;
}

bool TweenProperty::IsRotationChannel() const {
    return m_channel == Channel::Rotation || m_channel == Channel::LocalRotation;
}

Vec4 TweenProperty::Read() const {
    switch (m_channel) {
        case Channel::None:
            return Vec4(0.0f);
        case Channel::Custom:
            return std::visit(
                [](const auto& access) -> Vec4 {
                    // The empty alternative has no getter, so this branch must be discarded at
                    // compile time for the lambda to build.
                    if constexpr (std::is_same_v<std::decay_t<decltype(access)>, std::monostate>) {
                        return Vec4(0.0f);
                    } else {
                        return access.get ? Pack(access.get()) : Vec4(0.0f);
                    }
                },
                m_accessor);
        case Channel::Position:
            return Pack(m_transform->position());
        case Channel::LocalPosition:
            return Pack(m_transform->localPosition());
        case Channel::PositionAxis:
            return Pack(m_transform->position()[m_axis]);
        case Channel::LocalPositionAxis:
            return Pack(m_transform->localPosition()[m_axis]);
        case Channel::LocalScale:
            return Pack(m_transform->localScale());
        case Channel::Rotation:
            return Pack(m_transform->rotation());
        case Channel::LocalRotation:
            return Pack(m_transform->localRotation());
    }
    return Vec4(0.0f);
}

void TweenProperty::Write(const Vec4& value) {
    switch (m_channel) {
        case Channel::None:
            return;
        case Channel::Custom:
            std::visit(
                [&](const auto& access) {
                    using A = std::decay_t<decltype(access)>;
                    if constexpr (!std::is_same_v<A, std::monostate>) {
                        using T = std::decay_t<decltype(access.get())>;
                        if (access.set) access.set(Unpack<T>(value));
                    }
                },
                m_accessor);
            return;
        case Channel::Position:
            m_transform->SetPosition(Unpack<Vec3>(value));
            return;
        case Channel::LocalPosition:
            m_transform->SetLocalPosition(Unpack<Vec3>(value));
            return;
        case Channel::PositionAxis: {
            // The vector is read afresh at each write instead of being kept from Capture; this is
            // what preserves changes other code made to the other two coordinates.
            Vec3 position = m_transform->position();
            position[m_axis] = value.x;
            m_transform->SetPosition(position);
            return;
        }
        case Channel::LocalPositionAxis: {
            Vec3 position = m_transform->localPosition();
            position[m_axis] = value.x;
            m_transform->SetLocalPosition(position);
            return;
        }
        case Channel::LocalScale:
            m_transform->SetLocalScale(Unpack<Vec3>(value));
            return;
        case Channel::Rotation:
            m_transform->SetRotation(Unpack<Quat>(value));
            return;
        case Channel::LocalRotation:
            m_transform->SetLocalRotation(Unpack<Quat>(value));
            return;
    }
}

void TweenProperty::Capture(bool relative) {
    const Vec4 current = Read();
    if (IsRotationChannel()) {
        CaptureRotation(Unpack<Quat>(current), relative);
        return;
    }
    m_from = current;
    // A custom quaternion is recognized by its accessor, as its channel is the same as for other
    // custom values. Blending it per component would not keep unit length, so it takes the turn
    // path.
    if (std::holds_alternative<Accessor<Quat>>(m_accessor)) {
        const Quat from = Unpack<Quat>(current);
        const Quat given = Unpack<Quat>(m_given);
        // A relative rotation is multiplied on the left, so it is applied after the start
        // rotation, about the outer axes rather than the already rotated ones.
        const Quat to = glm::normalize(relative ? given * from : given);
        m_to = Pack(to);
        PrepareTurn(from, to);
        m_blend = Blend::Turn;
        return;
    }
    m_to = relative ? current + m_given : m_given;
    m_blend = Blend::Lerp;
}

// Example for one axis with start 350 and given 10, not relative: Shortest turns 20 degrees,
// PerAxisShorter ends at 370 and so also moves +20, and Beyond360 ends at 10 and runs back through
// 340. When relative, the given angles are added to the start's Euler angles in all three modes.
void TweenProperty::CaptureRotation(const Quat& current, bool relative) {
    const Vec3 given(m_given);
    const Vec3 start = CleanEuler(EulerFromQuat(current));
    switch (m_mode) {
        case RotateMode::Shortest: {
            const Quat to = QuatFromEuler(relative ? start + given : given);
            m_from = Pack(current);
            m_to = Pack(to);
            PrepareTurn(current, to);
            m_blend = Blend::Turn;
            return;
        }
        case RotateMode::PerAxisShorter:
            m_from = Vec4(start, 0.0f);
            m_to = Vec4(relative ? start + given : start + ShorterDelta(start, given), 0.0f);
            m_blend = Blend::Euler;
            return;
        case RotateMode::Beyond360:
            m_from = Vec4(start, 0.0f);
            m_to = Vec4(relative ? start + given : given, 0.0f);
            m_blend = Blend::Euler;
            return;
    }
}

void TweenProperty::PrepareTurn(const Quat& from, const Quat& to) {
    Quat delta = to * glm::conjugate(from);
    // A quaternion and its negative are the same rotation, and w is the cosine of half the angle.
    // With w at -0.5 the turn would be 240 degrees; negated, it is 120 the other way.
    if (delta.w < 0.0f) delta = -delta;  // the shorter of the two ways round
    // Rounding can push w slightly past 1, where acos returns NaN.
    const float w = std::clamp(delta.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(w);
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // s is the sine of half the angle. Near zero there is hardly any turn and the division would
    // be unstable, so an arbitrary unit axis stands in.
    const Vec3 axis = s > 1e-6f ? Vec3(delta.x, delta.y, delta.z) / s : Vec3(1.0f, 0.0f, 0.0f);
    m_turn = Vec4(axis, angle);
}

void TweenProperty::Apply(float e) {
    if (e == 0.0f) {
        // Euler starts are held as degrees and need converting; the other blends hold the start in
        // the form Write expects.
        Write(m_blend == Blend::Euler ? Pack(QuatFromEuler(Vec3(m_from))) : m_from);
        return;
    }
    switch (m_blend) {
        case Blend::Lerp:
            // The end is written directly at 1, so the final value carries no rounding from the
            // blend.
            Write(e == 1.0f ? m_to : m_from + (m_to - m_from) * e);
            return;
        case Blend::Turn: {
            if (e == 1.0f) {
                Write(m_to);
                return;
            }
            const Quat from = Unpack<Quat>(m_from);
            // The partial turn goes on the left of the start because PrepareTurn computed the
            // difference that way round. An e of 1.1 on a 90 degree turn overshoots to 99.
            Write(Pack(glm::normalize(glm::angleAxis(m_turn.w * e, Vec3(m_turn)) * from)));
            return;
        }
        case Blend::Euler: {
            const Vec3 from(m_from);
            const Vec3 to(m_to);
            // Angles are blended before conversion so that whole turns survive: from 0 to 720, e =
            // 0.25 gives 180, whereas the quaternions of 0 and 720 describe the same orientation.
            Write(Pack(QuatFromEuler(from + (to - from) * e)));
            return;
        }
    }
}

}  // namespace engine::detail
