#pragma once

// Routines are C++20 coroutines owned by a behaviour. Starting one runs it at once up to
// its first wait; it stops when its behaviour's object is destroyed or deactivated.
//
//   Routine Door::Open() {
//       co_await Wait(0.5f);      // scaled seconds
//       co_await NextFrame();
//       co_await NextPhysicsStep();
//   }
//
// A routine never resumes in the frame (or physics step) in which it suspended.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace tq {

enum class WaitKind : uint8_t { None, ScaledSeconds, UnscaledSeconds, NextFrame, NextPhysicsStep, Until };

class Routine {
public:
    // A suspending wait only notes what it waits for here; the scheduler that resumed
    // the routine files it once the resume returns. The scheduler's flags live here too,
    // so resuming a routine touches its own frame and nothing else.
    struct promise_type {
        WaitKind wait = WaitKind::None;
        bool running = false; // on the stack now, so a stop only marks it
        bool cancelled = false;
        // A wait is for time or on a condition, never both: they share the room. The
        // condition lives in the awaiter, which the routine's frame holds while it waits,
        // so the frame of every other routine stays small.
        union {
            double seconds = 0;
            const std::function<bool()>* until;
        };
        uint64_t order = 0; // start order among all routines

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

// A wait for time: one plain value, nothing to build. The awaiter lives in the routine's
// frame while it waits, so each kind of wait carries only what it needs.
template <WaitKind Kind>
struct TimeAwaiter {
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        Routine::promise_type& p = h.promise();
        p.wait = Kind;
        p.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// A wait for the next frame or physics step: nothing at all.
template <WaitKind Kind>
struct StepAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Kind; }
    void await_resume() const noexcept {}
};

// A wait on a condition, the one wait that carries a function.
struct UntilAwaiter {
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        Routine::promise_type& p = h.promise();
        p.wait = WaitKind::Until;
        p.until = &condition;
    }
    void await_resume() const noexcept {}
};

// Waits seconds of scaled time (does not advance while the time scale is 0).
inline TimeAwaiter<WaitKind::ScaledSeconds> Wait(double seconds) { return {seconds}; }
// Waits real seconds, regardless of the time scale.
inline TimeAwaiter<WaitKind::UnscaledSeconds> WaitUnscaled(double seconds) { return {seconds}; }
inline StepAwaiter<WaitKind::NextFrame> NextFrame() { return {}; }
inline StepAwaiter<WaitKind::NextPhysicsStep> NextPhysicsStep() { return {}; }
// Polled once a frame in the routine phase; resumes when the condition holds.
inline UntilAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

using RoutineId = uint64_t;

} // namespace tq
