#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/time_state.h"

namespace tq {

class Behaviour;

// Owns every running routine and resumes each when its wait is over. Each kind of wait
// has its own list (time waits a heap), so a frame touches only the routines that are
// due; starting and stopping find a routine by its slot, never by a search. Routines
// that are due together resume in the order they were started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Behaviour& owner, Routine routine);
    void Stop(RoutineId id);
    void StopOwnedBy(Behaviour& owner);
    void StopAll();

    // The frame's routine phase: time waits that are due, next-frame waits, conditions.
    void ResumeFrameWaits();
    // After the physics-step behaviours of one step.
    void ResumePhysicsWaits();

    size_t Count() const { return live; }
    bool IsRunning(RoutineId id) const { return SlotOf(id) != kNoSlot; }

    static constexpr uint32_t kNoSlot = UINT32_MAX;

private:
    // What only starting and stopping need; resuming never reads it.
    struct State {
        Routine::Handle handle; // null while the slot is free
        Behaviour* owner = nullptr;
        uint32_t prevOwned = kNoSlot;
        uint32_t nextOwned = kNoSlot;
    };
    // A routine in a wait list. It is stale once the routine has ended, as the slot's
    // generation moves on then.
    struct Entry {
        Routine::Handle handle;
        uint32_t slot;
        uint32_t generation;
    };
    // Routines waiting for the next frame (or physics step, or a condition), in the order
    // they suspended. Those from the current frame sit at the end, from `mark` on.
    struct WaitList {
        std::vector<Entry> items;
        uint64_t markTime = UINT64_MAX;
        size_t mark = 0;
        void Push(const Entry& entry, uint64_t now) {
            if (markTime != now) {
                markTime = now;
                mark = items.size();
            }
            items.push_back(entry);
        }
        // How many entries, from the front, suspended before `now`.
        size_t Older(uint64_t now) const { return markTime == now ? mark : items.size(); }
    };
    struct TimedEntry {
        double at;
        uint64_t since;
        uint64_t order; // the routine's start order, kept here so sorting reads no frame
        Entry entry;
    };
    // A wait in the queue: its place there tells its frame and its order, so it is small
    // and a frame of many waits passes over little memory.
    struct QueuedEntry {
        double at;
        Entry entry;
    };
    // Waits that end no sooner than every wait filed before them (the usual case: many
    // routines waiting the same time) queue up in filing order, which is also the order
    // of their ends and of their starts, so taking them costs no search and no sort. Only
    // the others go on the heap.
    struct TimedHeap {
        std::vector<QueuedEntry> queue; // from `head` on, in filing order and order of `at`
        size_t head = 0;
        // Entries of the queue from `filedFrom` on were filed in frame `filedFrame`.
        uint64_t filedFrame = UINT64_MAX;
        size_t filedFrom = 0;
        std::vector<TimedEntry> items; // a min-heap on `at`
        size_t stale = 0;
        bool draining = false; // the queue is being resumed from: it must not be compacted
        // Every entry of the queue was filed after one that started earlier, as when all
        // its routines resumed together in one frame.
        bool ordered = true;
        uint64_t lastOrder = 0;
        void EmptyQueue() {
            queue.clear();
            head = 0;
            filedFrame = UINT64_MAX;
            filedFrom = 0;
            ordered = true;
            lastOrder = 0;
        }
        size_t Size() const { return queue.size() - head + items.size(); }
        // Where entries filed in `frame` begin: those never resume in it.
        size_t FiledBefore(uint64_t frame) const { return filedFrame == frame ? filedFrom : queue.size(); }
        // Drops the first `count` entries of the queue.
        void DropFront(size_t count) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
            head -= count;
            filedFrom = filedFrom > count ? filedFrom - count : 0;
        }
    };
    struct DueEntry {
        uint64_t order;
        Entry entry;
    };

    bool Live(const Entry& entry) const { return generations[entry.slot] == entry.generation; }
    uint32_t SlotOf(RoutineId id) const;
    // `now` is the scaled time, which no routine can change: loops read it once.
    [[gnu::always_inline]] void Resume(const Entry& entry, double now);
    void Resume(const Entry& entry) { Resume(entry, time.time); }
    void File(const Entry& entry);
    void PushNextFrame(const Entry& entry, uint64_t order);
    void PushTimed(TimedHeap& heap, double at, const Entry& entry, uint64_t order);
    [[gnu::noinline]] void PushOnHeap(TimedHeap& heap, double at, const Entry& entry, uint64_t order);
    // How many waits at the front of the queue are over; `inOrder` tells whether those
    // are in start order.
    size_t QueuedDue(const TimedHeap& heap, double now, bool* inOrder = nullptr) const;
    static bool HeapDue(const TimedHeap& heap, double now);
    void ResumeQueued(TimedHeap& heap, size_t count);
    void Cancel(uint32_t slot);
    void Finish(uint32_t slot);
    void Unlink(uint32_t slot);
    void TakeDue(TimedHeap& heap, double now);
    void TakeFromList(WaitList& list, uint64_t now);
    void ResumeDue();
    void ResumeNextFrameList();
    void Tidy(TimedHeap& heap);
    void TidyPhysics();

    const TimeState& time;
    std::vector<State> states;
    std::vector<uint32_t> generations; // per slot: of the routine in it, or of the next one
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
    uint64_t nextOrder = 1;

    TimedHeap scaled;
    TimedHeap unscaled;
    WaitList nextFrame;
    uint64_t lastNextFrameOrder = 0;
    bool nextFrameInOrder = true; // in start order, so the common frame needs no sort
    WaitList physics;
    size_t stalePhysics = 0;
    WaitList until;

    // Working lists, kept so that a frame allocates nothing.
    std::vector<DueEntry> due;
    std::vector<Entry> spare;
    std::vector<TimedEntry> held; // due by time but suspended in this very frame
    std::vector<QueuedEntry> spareQueue;
};

} // namespace tq
