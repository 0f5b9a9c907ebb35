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

// An engine object's token, alive from construction until the object is destroyed.
class Life {
public:
    // The tokens sit in the object pool, next to one another.
    Life() : m_token(std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>{})) {}
    ~Life() { m_token->alive = false; }
    Life(const Life&) = delete;
    Life& operator=(const Life&) = delete;

    const std::shared_ptr<LifeToken>& token() const { return m_token; }
    bool alive() const { return m_token->alive; }
    void MarkDead() { m_token->alive = false; }

private:
    std::shared_ptr<LifeToken> m_token;
};

// Base of everything a Ref can point at: game objects and components. Each keeps its Life where
// its layout wants it, so that what its hottest loops read can sit next to the vtable pointer.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::shared_ptr<LifeToken>& lifeToken() const = 0;
    bool alive() const { return lifeToken()->alive; }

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
