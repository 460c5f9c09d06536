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

struct RoutineState;

enum class WaitKind { None, ScaledSeconds, UnscaledSeconds, NextFrame, NextPhysicsStep, Until };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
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

// Shared part of every wait: records what the routine waits for.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Waits seconds of scaled time (does not advance while the time scale is 0).
inline WaitAwaiter Wait(double seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
// Waits real seconds, regardless of the time scale.
inline WaitAwaiter WaitUnscaled(double seconds) { return {WaitKind::UnscaledSeconds, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter NextPhysicsStep() { return {WaitKind::NextPhysicsStep, 0, {}}; }
// Polled once a frame in the routine phase; resumes when the condition holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

using RoutineId = uint64_t;

} // namespace tq
