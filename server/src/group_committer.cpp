#include "group_committer.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>

namespace tq {
namespace {

// How long a commit may wait for the clients of the last one to come back: about one commit's
// time (a client that misses this commit waits for it and then for one more), within bounds.
constexpr auto kMinGather = std::chrono::microseconds(200);
constexpr auto kMaxGather = std::chrono::microseconds(5000);
// The longest pause between two saves of one gathering.
constexpr auto kArrivalGap = std::chrono::microseconds(300);

} // namespace

GroupCommitter::GroupCommitter(CommitBatch commitBatch, std::size_t batchLimit, std::function<void()> whenIdle)
    : commit(std::move(commitBatch)), maxBatch(batchLimit), idleWork(std::move(whenIdle)), writer([this] { Loop(); }) {}

GroupCommitter::~GroupCommitter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    writer.join();
}

void GroupCommitter::Submit(PendingSave save) {
    {
        std::lock_guard lock(mutex);
        saves.push_back(std::move(save));
    }
    wake.notify_one();
}

void GroupCommitter::Run(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
}

void GroupCommitter::Write(std::function<void()> write, WriteDone done) {
    Run([write = std::move(write), done = std::move(done)] {
        std::string failure;
        try {
            write();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        done(failure);
    });
}

void GroupCommitter::RunAndWait(const std::function<void()>& task) {
    std::promise<void> finished;
    auto future = finished.get_future();
    Run([&] {
        try {
            task();
            finished.set_value();
        } catch (...) {
            finished.set_exception(std::current_exception());
        }
    });
    future.get();
}

void GroupCommitter::Drain() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return saves.empty() && tasks.empty() && !busy; });
}

void GroupCommitter::Loop() {
    for (;;) {
        std::deque<std::function<void()>> todo;
        std::vector<PendingSave> batch;
        {
            std::unique_lock lock(mutex);
            const auto ready = [this] { return stopping || !saves.empty() || !tasks.empty(); };
            if (idleWork) {
                while (!wake.wait_for(lock, std::chrono::seconds(1), ready)) {
                    lock.unlock();
                    try {
                        idleWork();
                    } catch (...) {
                        // Idle work reports its own failures.
                    }
                    lock.lock();
                }
            } else {
                wake.wait(lock, ready);
            }
            if (saves.empty() && tasks.empty()) return;
            // The clients of the last batch are sending their next saves right now: waiting a
            // moment for them gives all of them one sync instead of two for most. The first of
            // them may take a while (its answer had to reach it); the rest come close behind, and
            // one that lags far behind them (a client the scheduler put aside) is not waited for:
            // it joins the next commit, which the others will need anyway.
            if (!stopping && !saves.empty() && saves.size() < expected) {
                const auto deadline =
                    std::chrono::steady_clock::now() +
                    std::clamp<std::chrono::steady_clock::duration>(commitTime, kMinGather, kMaxGather);
                auto until = deadline;
                for (std::size_t seen = saves.size(); !stopping && saves.size() < expected; seen = saves.size()) {
                    if (!wake.wait_until(lock, until, [&] { return stopping || saves.size() > seen; })) break;
                    until = std::min(deadline, std::chrono::steady_clock::now() + kArrivalGap);
                }
            }
            todo.swap(tasks);
            while (!saves.empty() && batch.size() < maxBatch) {
                batch.push_back(std::move(saves.front()));
                saves.pop_front();
            }
            committing = batch.size();
            busy = true;
        }
        for (auto& task : todo) {
            try {
                task();
            } catch (...) {
                // Tasks report their own failures; the writer must go on.
            }
        }
        if (!batch.empty()) {
            const auto started = std::chrono::steady_clock::now();
            std::string failure;
            try {
                commit(batch);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            // Smoothed, so one slow sync does not stretch the next waits.
            commitTime += (std::chrono::steady_clock::now() - started - commitTime) / 4;
            for (auto& save : batch) {
                try {
                    if (failure.empty()) {
                        save.done(save.outcome, "");
                    } else {
                        save.done(SaveOutcome::Failed, failure);
                    }
                } catch (...) {
                    // One caller's trouble must not keep the others' answers back.
                }
            }
        }
        {
            std::lock_guard lock(mutex);
            // The clients just answered and those that queued meanwhile: the next commit's share.
            expected = std::min(maxBatch, std::max<std::size_t>(1, committing + saves.size()));
            busy = false;
            if (saves.empty() && tasks.empty()) idle.notify_all();
        }
    }
}

} // namespace tq
