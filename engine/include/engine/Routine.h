#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   Routine blink() {
//       for (int i = 0; i < 3; ++i) {
//           label->setEnabled(!label->enabled());
//           co_await waitSeconds(0.5f);
//       }
//   }
//   startRoutine(blink());
//
// A routine runs at once up to its first wait; the world resumes it in the routine phase of
// a later frame when its wait is over. It ends when its body returns, when stopRoutines() is
// called, or when its component's object is disabled or destroyed; it never resumes after that.
// Member routines may use `this` freely: the routine is always destroyed before its component.

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;  // the length of the wait, for the two timed kinds
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine that throws is ended; the world logs it as an error.
        void unhandled_exception() { failed = true; }
        bool failed = false;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to its runner (the world).
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game (scaled) time; never ends while the time scale is 0.
inline WaitAwaiter waitSeconds(double seconds) {
    return {{WaitKind::GameSeconds, seconds}};
}
// Waits this many seconds of real time, whatever the time scale.
inline WaitAwaiter waitRealSeconds(double seconds) {
    return {{WaitKind::RealSeconds, seconds}};
}
// Waits until the routine phase of the next frame.
inline WaitAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0}};
}

}  // namespace engine
