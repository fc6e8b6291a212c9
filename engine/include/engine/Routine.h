#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   Routine blink() {
//       for (int i = 0; i < 3; ++i) {
//           label->setEnabled(!label->enabled());
//           co_await waitSeconds(0.5f);
//       }
//   }
//   Routine lesson() {
//       co_await blink();                             // runs blink to its end
//       co_await waitUntil([this] { return tapped; });
//   }
//   startRoutine(lesson());
//
// A routine runs at once up to its first wait; the world resumes it in the routine phase of
// a later frame when its wait is over. It ends when its body returns, when stopRoutines() is
// called, or when its component's object is disabled or destroyed; it never resumes after that.
// Member routines may use `this` freely: the routine is always destroyed before its component.
//
// Awaiting a Routine runs it as a child in its parent's place: at once up to its first wait,
// with its own waits, and the parent goes on when it ends (in the same phase if it ends without
// waiting). A parent and its children end together and are never resumed after that. A child's
// exception reaches its parent at the co_await, like a function's; one the outermost routine
// lets through ends it and is logged as an error.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until, Child };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;           // the length of the wait, for the two timed kinds
    std::function<bool()> until;  // the condition, for Until
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::coroutine_handle<promise_type> child;  // awaited, not yet taken by the world
        std::exception_ptr error;       // what the body let through; the routine has ended
        std::exception_ptr childError;  // what the last awaited child let through

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        bool failed() const { return error != nullptr; }
        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (child) child.destroy();
        }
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

    // Awaiting a routine hands it to the world as the awaiting routine's child.
    struct ChildAwaiter {
        Handle child;
        Handle parent{};
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle h) noexcept {
            parent = h;
            h.promise().wait = {WaitKind::Child, 0, {}};
            h.promise().child = std::exchange(child, {});
        }
        void await_resume() {
            if (!parent) return;
            if (std::exception_ptr e = std::exchange(parent.promise().childError, nullptr))
                std::rethrow_exception(e);
        }
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    friend ChildAwaiter operator co_await(Routine&& routine) { return {routine.release()}; }

private:
    Handle handle_{};
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game (scaled) time; never ends while the time scale is 0.
inline WaitAwaiter waitSeconds(double seconds) {
    return {{WaitKind::GameSeconds, seconds, {}}};
}
// Waits this many seconds of real time, whatever the time scale.
inline WaitAwaiter waitRealSeconds(double seconds) {
    return {{WaitKind::RealSeconds, seconds, {}}};
}
// Waits until the routine phase of the next frame.
inline WaitAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0, {}}};
}
// Waits until `condition` holds. It is checked once per frame in the routine phase, from the
// next frame on, and, like game time, not at all while the time scale is 0. A condition that
// throws ends the routine as a throwing body would.
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, std::move(condition)}};
}

}  // namespace engine
