#include "platform/core/random_source.h"

namespace tq {

// PCG32 (XSH RR): small, fast and identical on every platform, so seeded runs repeat.
void RandomSource::Seed(uint64_t seed) {
    state = 0;
    increment = (seed << 1u) | 1u;
    NextU32();
    state += seed;
    NextU32();
}

uint32_t RandomSource::NextU32() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int RandomSource::Range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw;
    do {
        draw = NextU32();
    } while (draw >= limit);
    return static_cast<int>(a + static_cast<int64_t>(draw % span));
}

float RandomSource::Range(float a, float b) {
    double unit = static_cast<double>(NextU32()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

} // namespace tq
