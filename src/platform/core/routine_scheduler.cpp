#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"

namespace tq {

namespace {
// Sums of float frame times drift a little; a wait that is due to the microsecond is due.
constexpr double kDueTolerance = 1e-6;
// A list is rebuilt once more than this many stale entries make up over half of it.
constexpr size_t kStaleSlack = 64;
// Lists are sized for a busy scene up front and keep their capacity from frame to frame:
// a list that grows in mid-play takes a large block, and glibc may then sweep all its
// small freed blocks at once, stalling that one frame.
constexpr size_t kReservedRoutines = 1024;

template <class T>
bool Later(const T& a, const T& b) {
    return a.at > b.at;
}
} // namespace

RoutineScheduler::RoutineScheduler(const TimeState& clock) : time(clock) {
    states.reserve(kReservedRoutines);
    generations.reserve(kReservedRoutines);
    freeSlots.reserve(kReservedRoutines);
    for (TimedHeap* heap : {&scaled, &unscaled}) {
        heap->queue.reserve(kReservedRoutines);
        heap->items.reserve(kReservedRoutines);
    }
    spareQueue.reserve(kReservedRoutines);
    nextFrame.items.reserve(kReservedRoutines);
    spare.reserve(kReservedRoutines);
    due.reserve(kReservedRoutines);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(states.size());
        states.emplace_back();
        generations.push_back(1);
    }
    State& state = states[slot];
    state.handle = handle;
    state.owner = &owner;
    state.prevOwned = kNoSlot;
    state.nextOwned = owner.firstRoutine;
    if (owner.firstRoutine != kNoSlot) states[owner.firstRoutine].prevOwned = slot;
    owner.firstRoutine = slot;
    handle.promise().order = nextOrder++;
    ++live;
    Entry entry{handle, slot, generations[slot]};
    Resume(entry);
    return (static_cast<uint64_t>(entry.generation) << 32) | slot;
}

uint32_t RoutineScheduler::SlotOf(RoutineId id) const {
    auto slot = static_cast<uint32_t>(id);
    auto generation = static_cast<uint32_t>(id >> 32);
    bool running = slot < states.size() && states[slot].handle && generations[slot] == generation;
    return running ? slot : kNoSlot;
}

inline void RoutineScheduler::PushNextFrame(const Entry& entry, uint64_t order) {
    if (order < lastNextFrameOrder) nextFrameInOrder = false;
    lastNextFrameOrder = order;
    nextFrame.Push(entry, time.frameCount);
}

inline void RoutineScheduler::Resume(const Entry& entry, double now) {
    Routine::promise_type& promise = entry.handle.promise();
    promise.wait = WaitKind::None;
    promise.running = true;
    entry.handle.resume();
    promise.running = false;
    // A finished routine has no wait noted, so these are the plain cases.
    if (!promise.cancelled) {
        if (promise.wait == WaitKind::NextFrame) {
            PushNextFrame(entry, promise.order);
            return;
        }
        if (promise.wait == WaitKind::ScaledSeconds) {
            PushTimed(scaled, now + promise.seconds, entry, promise.order);
            return;
        }
    }
    File(entry);
}

void RoutineScheduler::File(const Entry& entry) {
    Routine::promise_type& promise = entry.handle.promise();
    if (promise.cancelled || entry.handle.done()) {
        Finish(entry.slot);
        return;
    }
    switch (promise.wait) {
    case WaitKind::ScaledSeconds:
        PushTimed(scaled, time.time + promise.seconds, entry, promise.order);
        break;
    case WaitKind::UnscaledSeconds:
        PushTimed(unscaled, time.unscaledTime + promise.seconds, entry, promise.order);
        break;
    case WaitKind::NextPhysicsStep:
        physics.Push(entry, time.physicsStepCount);
        break;
    case WaitKind::Until:
        until.Push(entry, time.frameCount);
        break;
    case WaitKind::NextFrame:
        PushNextFrame(entry, promise.order);
        break;
    case WaitKind::None:
        break; // suspended by some other awaiter: it waits until stopped
    }
}

inline void RoutineScheduler::PushTimed(TimedHeap& heap, double at, const Entry& entry, uint64_t order) {
    // The usual wait, no sooner over than those filed before it, stays on this short path.
    if (heap.head != heap.queue.size() ? heap.queue.back().at <= at : !std::isnan(at)) [[likely]] {
        if (order < heap.lastOrder) heap.ordered = false;
        heap.lastOrder = order;
        if (heap.filedFrame != time.frameCount) {
            heap.filedFrame = time.frameCount;
            heap.filedFrom = heap.queue.size();
        }
        heap.queue.push_back({at, entry});
        return;
    }
    PushOnHeap(heap, at, entry, order);
}

void RoutineScheduler::PushOnHeap(TimedHeap& heap, double at, const Entry& entry, uint64_t order) {
    // A wait of no number is never over, as before; in the heap it would hide the others.
    if (std::isnan(at)) return;
    heap.items.push_back({at, time.frameCount, order, entry});
    std::push_heap(heap.items.begin(), heap.items.end(), Later<TimedEntry>);
}

void RoutineScheduler::Cancel(uint32_t slot) {
    Routine::Handle handle = states[slot].handle;
    if (!handle) return;
    Routine::promise_type& promise = handle.promise();
    if (promise.running) {
        // It is on the stack right now; it is destroyed once it suspends. It leaves its
        // owner at once, for the owner may be freed before then (a scene replaced by it).
        promise.cancelled = true;
        Unlink(slot);
        return;
    }
    // Its entry stays behind as a stale one; count those in lists not swept every frame.
    switch (promise.wait) {
    case WaitKind::ScaledSeconds:
        ++scaled.stale;
        break;
    case WaitKind::UnscaledSeconds:
        ++unscaled.stale;
        break;
    case WaitKind::NextPhysicsStep:
        ++stalePhysics;
        break;
    default:
        break;
    }
    Finish(slot);
    Tidy(scaled);
    Tidy(unscaled);
    TidyPhysics();
}

void RoutineScheduler::Unlink(uint32_t slot) {
    State& state = states[slot];
    if (!state.owner) return;
    if (state.prevOwned != kNoSlot) states[state.prevOwned].nextOwned = state.nextOwned;
    else state.owner->firstRoutine = state.nextOwned;
    if (state.nextOwned != kNoSlot) states[state.nextOwned].prevOwned = state.prevOwned;
    state.prevOwned = kNoSlot;
    state.nextOwned = kNoSlot;
    state.owner = nullptr;
}

void RoutineScheduler::Finish(uint32_t slot) {
    State& state = states[slot];
    Routine::Handle handle = std::exchange(state.handle, {});
    Unlink(slot);
    generations[slot] = generations[slot] == UINT32_MAX ? 1 : generations[slot] + 1;
    freeSlots.push_back(slot);
    --live;
    // Last, with the books in order: the frame's destructors may start or stop routines.
    handle.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
    if (uint32_t slot = SlotOf(id); slot != kNoSlot) Cancel(slot);
}

void RoutineScheduler::StopOwnedBy(Behaviour& owner) {
    // Each stop takes the routine off the owner's list, running or not.
    while (owner.firstRoutine != kNoSlot) Cancel(owner.firstRoutine);
}

void RoutineScheduler::StopAll() {
    for (size_t slot = 0; slot < states.size(); ++slot) Cancel(static_cast<uint32_t>(slot));
}

void RoutineScheduler::Tidy(TimedHeap& heap) {
    if (heap.draining || heap.stale <= kStaleSlack || heap.stale * 2 <= heap.Size()) return;
    auto dead = [this](const TimedEntry& t) { return !Live(t.entry); };
    // Keep `filedFrom` at the first entry filed in its frame.
    size_t kept = 0;
    size_t filedFrom = 0;
    for (size_t i = heap.head; i < heap.queue.size(); ++i) {
        if (i == heap.filedFrom) filedFrom = kept;
        if (Live(heap.queue[i].entry)) heap.queue[kept++] = heap.queue[i];
    }
    heap.filedFrom = heap.filedFrom >= heap.queue.size() ? kept : filedFrom;
    heap.queue.resize(kept);
    heap.head = 0;
    std::erase_if(heap.items, dead);
    std::make_heap(heap.items.begin(), heap.items.end(), Later<TimedEntry>);
    heap.stale = 0;
}

void RoutineScheduler::TidyPhysics() {
    if (stalePhysics <= kStaleSlack || stalePhysics * 2 <= physics.items.size()) return;
    // Keep the mark pointing at the first entry of the current step.
    size_t kept = 0;
    size_t mark = physics.mark;
    for (size_t i = 0; i < physics.items.size(); ++i) {
        if (i == physics.mark) mark = kept;
        if (Live(physics.items[i])) physics.items[kept++] = physics.items[i];
    }
    if (physics.mark >= physics.items.size()) mark = kept;
    physics.items.resize(kept);
    physics.mark = mark;
    stalePhysics = 0;
}

void RoutineScheduler::TakeDue(TimedHeap& heap, double now) {
    auto& queue = heap.queue;
    // It and all filed after it suspended in this very frame.
    const size_t filedBefore = heap.FiledBefore(time.frameCount);
    while (heap.head < filedBefore && now + kDueTolerance >= queue[heap.head].at) {
        const QueuedEntry& front = queue[heap.head];
        if (!Live(front.entry)) {
            if (heap.stale > 0) --heap.stale;
        } else {
            due.push_back({front.entry.handle.promise().order, front.entry});
        }
        ++heap.head;
    }
    if (heap.head == queue.size()) {
        heap.EmptyQueue();
    } else if (heap.head > kStaleSlack && heap.head * 2 > queue.size()) {
        heap.DropFront(heap.head);
    }

    auto& items = heap.items;
    held.clear();
    while (!items.empty() && now + kDueTolerance >= items.front().at) {
        std::pop_heap(items.begin(), items.end(), Later<TimedEntry>);
        TimedEntry top = items.back();
        items.pop_back();
        if (!Live(top.entry)) {
            if (heap.stale > 0) --heap.stale;
        } else if (top.since >= time.frameCount) {
            held.push_back(top);
        } else {
            due.push_back({top.order, top.entry});
        }
    }
    for (const TimedEntry& t : held) {
        items.push_back(t);
        std::push_heap(items.begin(), items.end(), Later<TimedEntry>);
    }
}

void RoutineScheduler::TakeFromList(WaitList& list, uint64_t now) {
    // Those that suspended in this frame (or step) stay for the next one.
    size_t older = list.Older(now);
    size_t kept = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        const Entry& entry = list.items[i];
        if (!Live(entry)) continue;
        if (i < older) due.push_back({entry.handle.promise().order, entry});
        else list.items[kept++] = entry;
    }
    list.items.resize(kept);
    list.markTime = now;
    list.mark = 0;
}

void RoutineScheduler::ResumeDue() {
    std::vector<DueEntry> batch;
    batch.swap(due);
    auto byStart = [](const DueEntry& a, const DueEntry& b) { return a.order < b.order; };
    if (!std::is_sorted(batch.begin(), batch.end(), byStart)) std::sort(batch.begin(), batch.end(), byStart);
    for (const DueEntry& d : batch) {
        const Entry& entry = d.entry;
        // An earlier routine of this pass may have stopped this one.
        if (!Live(entry)) continue;
        Routine::promise_type& promise = entry.handle.promise();
        if (promise.wait == WaitKind::Until && promise.until && *promise.until) {
            // Asked at its turn, so it sees what earlier routines of this pass did.
            promise.running = true;
            bool ready = (*promise.until)();
            promise.running = false;
            if (promise.cancelled) {
                Finish(entry.slot);
                continue;
            }
            if (!ready) {
                until.Push(entry, time.frameCount);
                continue;
            }
            promise.until = nullptr;
        }
        Resume(entry);
    }
    batch.clear();
    if (batch.capacity() > due.capacity()) due.swap(batch);
}

size_t RoutineScheduler::QueuedDue(const TimedHeap& heap, double now, bool* inOrder) const {
    const double dueBy = now + kDueTolerance;
    const QueuedEntry* begin = heap.queue.data() + heap.head;
    const QueuedEntry* end = heap.queue.data() + std::max(heap.head, heap.FiledBefore(time.frameCount));
    const QueuedEntry* t = begin;
    while (t != end && dueBy >= t->at) ++t;
    if (inOrder) {
        // Only when some are due and some not: the queue alone does not tell the order.
        uint64_t lastOrder = 0;
        bool ordered = true;
        for (const QueuedEntry* e = begin; e != t && ordered; ++e) {
            if (!Live(e->entry)) continue; // its frame is gone; it will be passed over
            uint64_t order = e->entry.handle.promise().order;
            ordered = order > lastOrder;
            lastOrder = order;
        }
        *inOrder = ordered;
    }
    return static_cast<size_t>(t - begin);
}

bool RoutineScheduler::HeapDue(const TimedHeap& heap, double now) {
    return !heap.items.empty() && now + kDueTolerance >= heap.items.front().at;
}

void RoutineScheduler::ResumeQueued(TimedHeap& heap, size_t count) {
    const size_t first = heap.head;
    if (first + count == heap.queue.size()) {
        // All of it is due: resume from the old list while the next waits fill a new one.
        std::vector<QueuedEntry> list;
        list.swap(heap.queue);
        heap.queue.swap(spareQueue);
        heap.EmptyQueue();
        const double now = time.time;
        for (size_t i = first; i < list.size(); ++i) {
            const Entry& entry = list[i].entry;
            if (Live(entry)) Resume(entry, now);
            else if (heap.stale > 0) --heap.stale;
        }
        list.clear();
        spareQueue.swap(list);
        Tidy(heap);
        return;
    }
    // Resumed routines file their next waits at the back of this same queue.
    heap.draining = true;
    const double now = time.time;
    for (size_t i = first; i < first + count; ++i) {
        Entry entry = heap.queue[i].entry;
        if (Live(entry)) Resume(entry, now);
        else if (heap.stale > 0) --heap.stale;
    }
    heap.draining = false;
    heap.head = first + count;
    if (heap.head == heap.queue.size()) {
        heap.EmptyQueue();
    } else if (heap.head > kStaleSlack && heap.head * 2 > heap.queue.size()) {
        heap.DropFront(heap.head);
    }
    Tidy(heap);
    return;
}

void RoutineScheduler::ResumeFrameWaits() {
    due.clear();
    // The common frames: only one kind of wait is over, and its routines are in start order.
    const bool othersIdle = until.items.empty() && !HeapDue(scaled, time.time) &&
                            !HeapDue(unscaled, time.unscaledTime) && QueuedDue(unscaled, time.unscaledTime) == 0;
    if (othersIdle) {
        bool inOrder = false;
        size_t timed = 0;
        const std::vector<QueuedEntry>& queue = scaled.queue;
        if (scaled.ordered && scaled.head < queue.size() && time.time + kDueTolerance >= queue.back().at &&
            scaled.filedFrame != time.frameCount) {
            // Ends and filings only grow along the queue: the last one over means all are.
            timed = queue.size() - scaled.head;
            inOrder = true;
        } else {
            timed = QueuedDue(scaled, time.time, &inOrder);
        }
        if (timed == 0 && nextFrameInOrder) {
            ResumeNextFrameList();
            return;
        }
        if (timed > 0 && inOrder && nextFrame.Older(time.frameCount) == 0) {
            ResumeQueued(scaled, timed);
            return;
        }
    }
    TakeDue(scaled, time.time);
    TakeDue(unscaled, time.unscaledTime);
    TakeFromList(nextFrame, time.frameCount);
    nextFrameInOrder = true;
    lastNextFrameOrder = 0;
    for (const Entry& kept : nextFrame.items) {
        uint64_t order = kept.handle.promise().order;
        if (order < lastNextFrameOrder) nextFrameInOrder = false;
        lastNextFrameOrder = order;
    }
    TakeFromList(until, time.frameCount);
    ResumeDue();
}

void RoutineScheduler::ResumeNextFrameList() {
    const uint64_t frame = time.frameCount;
    std::vector<Entry> list;
    list.swap(nextFrame.items);
    const size_t older = nextFrame.markTime == frame ? nextFrame.mark : list.size();
    nextFrame.items.swap(spare);
    nextFrame.items.clear();
    nextFrame.markTime = frame;
    nextFrame.mark = 0;
    nextFrameInOrder = true;
    lastNextFrameOrder = 0;
    const double now = time.time;
    for (size_t i = 0; i < list.size(); ++i) {
        const Entry& entry = list[i];
        if (!Live(entry)) continue;
        if (i < older) Resume(entry, now);
        else PushNextFrame(entry, entry.handle.promise().order); // suspended earlier this frame
    }
    list.clear();
    spare.swap(list);
}

void RoutineScheduler::ResumePhysicsWaits() {
    due.clear();
    TakeFromList(physics, time.physicsStepCount);
    stalePhysics = 0;
    ResumeDue();
}

} // namespace tq
