/*
 * One thread does the writing and the others only queue work for it. Submit queues saves and Run
 * queues tasks; Write and RunAndWait are tasks wrapped to hand back a failure. Each round of Loop
 * takes work under the mutex, carries it out with the mutex released and then answers the saves.
 * The callbacks run on that thread too, so a slow one delays later commits.
 */
#include "group_committer.h"

#include <chrono>
#include <exception>
#include <future>

namespace tq {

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

// Capturing by reference works because this call does not return before the task is over. Called
// from the writer thread, it would wait for itself.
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
    // The queues are emptied before their work is done, so busy covers what is still in hand.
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
                // False means a second passed without work. The mutex is released for the idle
                // work so that callers can go on queueing.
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
            // Waking with both queues empty means stopping, so the thread ends only once the
            // queued work is done.
            if (saves.empty() && tasks.empty()) return;
            todo.swap(tasks);
            // With a limit of 100, 250 waiting saves go as 100, 100 and 50; the next round finds
            // the rest without sleeping.
            while (!saves.empty() && batch.size() < maxBatch) {
                batch.push_back(std::move(saves.front()));
                saves.pop_front();
            }
            busy = true;
        }
        // Tasks go before this round's saves, even those queued earlier.
        for (auto& task : todo) {
            try {
                task();
            } catch (...) {
                // Tasks report their own failures; the writer must go on.
            }
        }
        if (!batch.empty()) {
            std::string failure;
            try {
                commit(batch);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            // The batch shares one transaction, so a failed commit is reported to every save in
            // it.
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
            busy = false;
            // Reached after the callbacks, so a returning Drain means the answers were given too.
            if (saves.empty() && tasks.empty()) idle.notify_all();
        }
    }
}

} // namespace tq
