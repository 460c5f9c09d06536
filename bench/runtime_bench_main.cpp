#include <malloc.h>

#include "ratio_reporter.h"

namespace {

// Linear growth from 1,000 to 10,000 items is 10; a little over allows for caches.
constexpr double kGrowthLimit = 12;

tq::bench::RatioPair Growth(const std::string& name) { return {name + "/10000", name + "/1000", kGrowthLimit}; }

} // namespace

int main(int argc, char** argv) {
    // A game that has been running keeps the memory it freed. Without this, each scene a
    // benchmark tears down goes back to the system, and the next one pays page faults
    // that grow with its size and have nothing to do with the runtime.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return tq::bench::RunWithRatios(argc, argv,
                                    {
                                        {"BM_FrameOf10kIdleBehaviours", "BM_Baseline_VirtualCallsOver10k", 2.0},
                                        {"BM_RoutineResumes10k", "BM_Baseline_BareCoroutineResumes10k", 3.0},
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
                                    });
}
