#include <malloc.h>

#include <cstdio>
#include <memory>

#include "events/event_setting.h"
#include "heap_use.h"
#include "platform/engine/runtime.h"
#include "ratio_reporter.h"

namespace {

// Linear growth from 1,000 to 10,000 items is 10; a little over allows for caches.
constexpr double kGrowthLimit = 12;

tq::bench::RatioPair Growth(const std::string& name) { return {name + "/10000", name + "/1000", kGrowthLimit}; }

constexpr int kHeapItems = 10000;
constexpr double kHeapPerObjectLimit = 160;
constexpr double kHeapPerStepLimit = 400;

// Heap bytes that each of many plain objects, and each step of a long event chain, holds
// in a live scene: the runtime's books on them included.
bool ReportHeap() {
    tq::Runtime runtime{tq::RuntimeConfig{}};
    runtime.Step(1.0f / 60);
    size_t before = tq::bench::HeapInUse();
    for (int i = 0; i < kHeapItems; ++i) runtime.CreateObject("object");
    runtime.Step(1.0f / 60);
    double perObject = static_cast<double>(tq::bench::HeapInUse() - before) / kHeapItems;

    tq::SceneObject& chain = runtime.CreateObject("chain");
    runtime.Step(1.0f / 60);
    before = tq::bench::HeapInUse();
    for (int i = 0; i < kHeapItems; ++i) chain.AddComponent<tq::EventSetting>();
    runtime.Step(1.0f / 60);
    double perStep = static_cast<double>(tq::bench::HeapInUse() - before) / kHeapItems;

    bool ok = perObject <= kHeapPerObjectLimit && perStep <= kHeapPerStepLimit;
    std::printf("heap per object = %.0f B (limit %.0f) %s\n", perObject, kHeapPerObjectLimit,
                perObject <= kHeapPerObjectLimit ? "ok" : "OVER");
    std::printf("heap per event step = %.0f B (limit %.0f) %s\n", perStep, kHeapPerStepLimit,
                perStep <= kHeapPerStepLimit ? "ok" : "OVER");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // A game that has been running keeps the memory it freed. Without this, each scene a
    // benchmark tears down goes back to the system, and the next one pays page faults
    // that grow with its size and have nothing to do with the runtime.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    int status =
        tq::bench::RunWithRatios(argc, argv,
                                 {
                                     {"BM_FrameOf10kIdleBehaviours", "BM_Baseline_VirtualCallsOver10k", 2.0},
                                     {"BM_RoutineResumes10k", "BM_Baseline_BareCoroutineResumes10k", 3.0},
                                     {"BM_RoutinesWaitingSeconds10k", "BM_Baseline_BareResumes10k", 3.0},
                                     {"BM_RoutineResumes100k", "BM_Baseline_BareResumes100k", 3.0},
                                     // Judged by its absolute time per step; the ratio is for the record.
                                     {"BM_ActivateEventChainOf30", "BM_Baseline_30VirtualWrites", 0},
                                     // Cost per step is flat in the length of the chain.
                                     {"BM_ActivateEventChainOf3000", "BM_ActivateEventChainOf30", 1.5, 3000, 30},
                                     // A waiting chain costs the same per frame whatever its length.
                                     {"BM_FrameOfWaitingChain/1000", "BM_FrameOfWaitingChain/100", 1.5},
                                     {"BM_FrameOfWaitingChain/10000", "BM_FrameOfWaitingChain/1000", 1.5},
                                     Growth("BM_DestroyObjects"),
                                     Growth("BM_DestroyObjectsNow"),
                                     Growth("BM_DestroyObjectsWithRoutines"),
                                     Growth("BM_DestroyChildrenOfOneParent"),
                                     Growth("BM_DeactivateObjectsWithRoutines"),
                                     Growth("BM_StartRoutines"),
                                     Growth("BM_AddComponents"),
                                     Growth("BM_FindWithTagOncePerObject"),
                                     Growth("BM_FindOncePerObject"),
                                     Growth("BM_FindObjectOfTypeOncePerObject"),
                                     Growth("BM_StartQueueOneEnabledPerFrame"),
                                     {"BM_LoadScene/10000", "BM_Baseline_ParseJson/10000", 1.2},
                                     Growth("BM_LoadScene"),
                                     // The parse itself should grow about linearly; for the record.
                                     {"BM_Baseline_ParseJson/10000", "BM_Baseline_ParseJson/1000", 0},
                                 });
    if (!ReportHeap()) status = 1;
    return status;
}
