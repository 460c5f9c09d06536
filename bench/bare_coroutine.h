/*
 * A loop resumes a batch of endless coroutines, each of which adds one to its own counter and
 * suspends again. They suspend before their first line too, so creating them counts nothing and
 * the first resume gives the first tick.
 */
#pragma once

// The cheapest resumable thing C++ has: the baseline routine resumes are measured against.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <vector>

namespace tq::bench {

struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

inline Bare BareTick(uint64_t& ticks) {
    for (;;) {
        ++ticks;
        co_await std::suspend_always{};
    }
}

// Resumes `count` bare coroutines once per iteration.
inline void BareResumes(benchmark::State& state, int count) {
    std::vector<uint64_t> ticks(static_cast<size_t>(count));
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < count; ++i) handles.push_back(BareTick(ticks[static_cast<size_t>(i)]).handle);
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    // Bare has no destructor and BareTick never finishes, so the frames live until destroyed here,
    // while the counters they refer to still exist.
    for (auto h : handles) h.destroy();
}

} // namespace tq::bench
