#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// A Ref to a component of the holder's own object, for a holder that reads it every step. While no
// component of that object has been destroyed alone, the target lives as long as the holder, so
// the check reads the holder's flags (which its hook pass has just read) instead of the target's
// separate life token. Once one has, or when the target sits on another object, it checks as a Ref
// does. Kept in the holder and read from its hooks and callbacks, not from destructors.
template <typename T>
class SiblingRef {
public:
    SiblingRef() = default;
    SiblingRef(const Component& holder, T* target) : m_ref(target) {
        if (target && &target->gameObject() == &holder.gameObject()) {
            m_holder = &holder;
            m_target = target;
        }
    }
    SiblingRef(const SiblingRef&) = delete;
    SiblingRef& operator=(const SiblingRef&) = delete;
    SiblingRef(SiblingRef&&) = default;
    SiblingRef& operator=(SiblingRef&&) = default;

    T* get() const { return m_holder && !m_holder->m_siblingLost ? m_target : m_ref.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    const Component* m_holder = nullptr;  // set only when the target shares its object
    T* m_target = nullptr;
    Ref<T> m_ref;
};

}  // namespace engine
