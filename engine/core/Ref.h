#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "engine/core/ObjectPool.h"

namespace engine {

// Shared by an engine object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at: game objects and components.
class Object {
public:
    Object() : m_life(std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>{})) {}
    virtual ~Object() { m_life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return m_life; }
    bool alive() const { return m_life->alive; }

    // Game objects and components live in the object pool, each kind next to its own kind.
    static void* operator new(size_t bytes) {
        return ObjectPool::Allocate(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void* operator new(size_t bytes, std::align_val_t alignment) {
        return ObjectPool::Allocate(bytes, static_cast<size_t>(alignment));
    }
    static void operator delete(void* memory, size_t bytes) noexcept {
        ObjectPool::Release(memory, bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void operator delete(void* memory, size_t bytes, std::align_val_t alignment) noexcept {
        ObjectPool::Release(memory, bytes, static_cast<size_t>(alignment));
    }

protected:
    // Called by the scene when destruction takes effect, before the memory goes.
    void MarkDead() { m_life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_life;
};

// A reference that may outlive its target: it reads as empty once the target is destroyed.
// T is a GameObject, a Component, or a Transform (which lives and dies with its GameObject).
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            m_target = target;
            m_life = target->lifeToken();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (m_life && m_life->alive) ? m_target : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        m_target = nullptr;
        m_life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* m_target = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

}  // namespace engine
