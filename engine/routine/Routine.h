#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// A timed sequence written as a C++20 coroutine:
//
//     Routine MainGameSequence::yWaitFadeOut() {
//         co_await WaitSeconds(0.5f);
//         ...
//     }
//
// Started with Component::StartRoutine, which runs it at once up to its first wait; the engine
// resumes it in the frame's routine step once the wait has elapsed. A routine must not be resumed,
// copied or destroyed by hand: its owner (the component) and the engine do that.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { Frame, Scaled, Realtime };

    struct promise_type {
        WaitKind waitKind = WaitKind::Frame;
        double remaining = 0.0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Hands the coroutine over to the engine's routine runner.
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
    Routine::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().waitKind = kind;
        handle.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits the given seconds of scaled game time (stands still at time scale 0).
inline detail::WaitAwaiter WaitSeconds(float seconds) {
    return {Routine::WaitKind::Scaled, seconds};
}

// Waits the given seconds of the engine's unscaled time (never the wall clock).
inline detail::WaitAwaiter WaitSecondsRealtime(float seconds) {
    return {Routine::WaitKind::Realtime, seconds};
}

// Waits until the next frame's routine step.
inline detail::WaitAwaiter NextFrame() {
    return {Routine::WaitKind::Frame, 0.0};
}

}  // namespace engine
