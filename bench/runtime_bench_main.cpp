#include "ratio_reporter.h"

int main(int argc, char** argv) {
    return tq::bench::RunWithRatios(argc, argv,
                                    {
                                        {"BM_FrameOf10kIdleBehaviours", "BM_Baseline_VirtualCallsOver10k", 3.0},
                                        // Judged by its absolute time per step; the ratio is for the record.
                                        {"BM_ActivateEventChainOf30", "BM_Baseline_30VirtualWrites", 0},
                                    });
}
