/*
 * Runs posted tasks on a fixed set of threads that share one queue, guarded by the mutex and
 * signalled through the condition variable.
 */
#include "worker_pool.h"

namespace tq {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) workers.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& worker : workers) worker.join();
}

void WorkerPool::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
}

void WorkerPool::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
            // An empty queue here means stopping is set, so queued tasks are finished before a
            // thread leaves.
            if (tasks.empty()) return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        // Runs without the lock, so other threads can post and take tasks meanwhile.
        task();
    }
}

} // namespace tq
