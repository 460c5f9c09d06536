// Operations on many objects, measured at 1,000 and 10,000 items; main() reports the
// growth factor between the two, which stays near 10 when the cost per item is flat.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/engine/runtime.h"

namespace tq {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Sleeper final : public Behaviour {
    TQ_CLASS(Sleeper, Behaviour)
public:
    static Routine Sleep() {
        // At 1/60 s per step this wait would take 60 million steps, so a started routine stays
        // pending for the whole measurement.
        for (;;) co_await Wait(1e6);
    }
};

void Sleeper::Describe(ClassBuilder<Sleeper>&) {}

// The vectors hold plain pointers that the scene never deletes. After an operation that destroys
// objects they must not be followed again, which is why Measure makes a new Scene for each
// iteration.
struct Scene {
    Runtime runtime{RuntimeConfig{}};
    std::vector<SceneObject*> objects;
    std::vector<Sleeper*> sleepers;
};

// Times `op` on a fresh scene made by `setup`; making and tearing down are not timed.
template <class Setup, class Op>
void Measure(benchmark::State& state, Setup setup, Op op) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        setup(*scene, n);
        state.ResumeTiming();
        op(*scene);
        benchmark::ClobberMemory();
        state.PauseTiming();
        // Reset by hand while the clock is stopped; left to the end of the loop body, the teardown
        // would run after ResumeTiming and be counted.
        scene.reset();
        state.ResumeTiming();
    }
}

// Takes no Step, so the objects meet their first frame inside the timed operation, unlike those of
// MakeSleepers.
void MakeObjects(Scene& s, int n) {
    for (int i = 0; i < n; ++i) s.objects.push_back(&s.runtime.CreateObject("o"));
}

void MakeSleepers(Scene& s, int n) {
    for (int i = 0; i < n; ++i) {
        SceneObject& o = s.runtime.CreateObject("o");
        Sleeper* b = o.AddComponent<Sleeper>();
        s.objects.push_back(&o);
        s.sleepers.push_back(b);
    }
    s.runtime.Step(kFrame);
}

void StartSleeping(Scene& s, int n) {
    MakeSleepers(s, n);
    for (Sleeper* b : s.sleepers) b->StartRoutine(Sleeper::Sleep());
}

// The Step is part of the timed work, so whatever Destroy leaves for the next frame is counted
// too.
void DestroyAll(Scene& s) {
    for (SceneObject* o : s.objects) s.runtime.Destroy(*o);
    s.runtime.Step(kFrame);
}

void BM_DestroyObjects(benchmark::State& state) { Measure(state, MakeObjects, DestroyAll); }
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(10000);

void BM_DestroyObjectsNow(benchmark::State& state) {
    Measure(state, MakeObjects, [](Scene& s) {
        for (SceneObject* o : s.objects) s.runtime.DestroyNow(*o);
        s.runtime.Step(kFrame);
    });
}
BENCHMARK(BM_DestroyObjectsNow)->Arg(1000)->Arg(10000);

void BM_DestroyObjectsWithRoutines(benchmark::State& state) { Measure(state, StartSleeping, DestroyAll); }
BENCHMARK(BM_DestroyObjectsWithRoutines)->Arg(1000)->Arg(10000);

void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    // Only the children go into the list, so the parent outlives them and all n removals fall on
    // the same parent.
    Measure(
        state,
        [](Scene& s, int n) {
            SceneObject& parent = s.runtime.CreateObject("parent");
            for (int i = 0; i < n; ++i) s.objects.push_back(&s.runtime.CreateObject("child", &parent.transform));
        },
        DestroyAll);
}
BENCHMARK(BM_DestroyChildrenOfOneParent)->Arg(1000)->Arg(10000);

void BM_DeactivateObjectsWithRoutines(benchmark::State& state) {
    // No Step follows, so this times the SetActive calls alone.
    Measure(state, StartSleeping, [](Scene& s) {
        for (SceneObject* o : s.objects) o->SetActive(false);
    });
}
BENCHMARK(BM_DeactivateObjectsWithRoutines)->Arg(1000)->Arg(10000);

void BM_StartRoutines(benchmark::State& state) {
    Measure(state, MakeSleepers, [](Scene& s) {
        for (Sleeper* b : s.sleepers) b->StartRoutine(Sleeper::Sleep());
    });
}
BENCHMARK(BM_StartRoutines)->Arg(1000)->Arg(10000);

// All n components go on one host object, so a cost that rises with the components already there
// would show as growth above 10. The operation receives only the scene, hence the captured n.
void BM_AddComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Measure(
        state, [](Scene& s, int) { s.objects.push_back(&s.runtime.CreateObject("host")); },
        [n](Scene& s) {
            SceneObject& host = *s.objects.front();
            for (int i = 0; i < n; ++i) host.AddComponent<Sleeper>();
        });
}
BENCHMARK(BM_AddComponents)->Arg(1000)->Arg(10000);

// Each object looks up the player once; the player comes last in scene order.
void BM_FindWithTagOncePerObject(benchmark::State& state) {
    Measure(
        state,
        [](Scene& s, int n) {
            MakeObjects(s, n);
            s.runtime.CreateObject("player").tag = "Player";
        },
        [](Scene& s) {
            // If every lookup walked the whole scene, 1,000 objects would cost about a million
            // visits and 10,000 about a hundred million: a growth of 100 where a flat cost per
            // lookup gives 10. DoNotOptimize keeps the calls although their results are unused.
            for (size_t i = 0; i < s.objects.size(); ++i) benchmark::DoNotOptimize(s.runtime.FindWithTag("Player"));
        });
}
BENCHMARK(BM_FindWithTagOncePerObject)->Arg(1000)->Arg(10000);

} // namespace
} // namespace tq
