#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "score_store.h"

namespace tq {

struct PendingSave {
    StoredRecord record;
    SaveDone done;
    SaveOutcome outcome = SaveOutcome::Stored; // the commit marks duplicates here
};

// The one writer of a store. A commit starts as soon as the writer is free; saves that arrive
// while one is on its way to disk wait and go together into the next, so under load many saves
// share one sync without anyone waiting on a timer. Each is acknowledged only after its commit
// returned.
class GroupCommitter {
public:
    // Stores the whole batch in one transaction or throws; runs on the writer thread only.
    using CommitBatch = std::function<void(std::vector<PendingSave>& batch)>;

    // whenIdle, if given, runs on the writer thread after each second without work.
    GroupCommitter(CommitBatch commitBatch, std::size_t maxBatch, std::function<void()> whenIdle = {});
    GroupCommitter(const GroupCommitter&) = delete;
    GroupCommitter& operator=(const GroupCommitter&) = delete;
    // Finishes everything queued, then stops the writer.
    ~GroupCommitter();

    void Submit(PendingSave save);
    // Another write of the store's own, run on the writer thread between batches.
    void Run(std::function<void()> task);
    // Runs write on the writer thread and tells done what failed, or "" once it is durable.
    void Write(std::function<void()> write, WriteDone done);
    // Runs task on the writer thread and waits for it; its exception comes back here.
    void RunAndWait(const std::function<void()>& task);
    void Drain();

private:
    void Loop();

    CommitBatch commit;
    std::size_t maxBatch;
    std::function<void()> idleWork;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<PendingSave> saves;
    std::deque<std::function<void()>> tasks;
    bool busy = false;
    bool stopping = false;
    std::thread writer; // last: it starts once everything above is ready
};

} // namespace tq
