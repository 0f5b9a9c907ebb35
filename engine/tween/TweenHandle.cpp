/*
 * Resolves a handle to its slot in the TweenManager for each call and changes the slot directly.
 * Settings go through LiveSlot, which yields null for an inactive handle, so they then change
 * nothing and still return the handle for chaining.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

TweenHandle::TweenHandle(TweenManager* manager, std::shared_ptr<LifeToken> managerLife, uint32_t slot,
                         uint32_t serial)
    : m_manager(manager), m_managerLife(std::move(managerLife)), m_slot(slot), m_serial(serial) {}

TweenManager* TweenHandle::manager() const {
    // The token is read before the raw pointer is handed out, because m_manager may point to a
    // destroyed manager; the manager's destructor clears alive.
    return (m_managerLife && m_managerLife->alive) ? m_manager : nullptr;
}

detail::TweenSlot* TweenHandle::LiveSlot() const {
    TweenManager* tweens = manager();
    return tweens ? tweens->LiveSlot(*this) : nullptr;
}

bool TweenHandle::IsActive() const {
    return LiveSlot() != nullptr;
}

void TweenHandle::Kill(bool complete) const {
    if (TweenManager* tweens = manager()) tweens->Kill(*this, complete);
}

void TweenHandle::Complete() const {
    Kill(true);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (detail::TweenSlot* slot = LiveSlot()) slot->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops) const {
    // Stored as -1 for endless or a count of at least 1: -5 becomes -1, 0 becomes 1 and 3 stays 3.
    if (detail::TweenSlot* slot = LiveSlot()) slot->loops = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (detail::TweenSlot* slot = LiveSlot()) slot->relative = relative;
    return *this;
}

TweenHandle TweenHandle::SetIgnoreTimeScale(bool ignore) const {
    if (detail::TweenSlot* slot = LiveSlot()) slot->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle TweenHandle::SetLink(const Object& target) const {
    // The manager reads this token's alive flag before it steps the tween, so the object itself is
    // not touched to find out whether it still exists.
    if (detail::TweenSlot* slot = LiveSlot()) slot->link = target.lifeToken();
    return *this;
}

TweenHandle TweenHandle::SetLink(const Transform& target) const {
    if (detail::TweenSlot* slot = LiveSlot()) slot->link = target.lifeToken();
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (detail::TweenSlot* slot = LiveSlot()) slot->onComplete = std::move(callback);
    return *this;
}

}  // namespace engine
