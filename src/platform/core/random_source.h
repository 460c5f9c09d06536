#pragma once

#include <cstdint>

namespace tq {

// The one seedable random source. Draw rules: an integer draw from [a, b) yields a
// when b <= a; a real draw from [a, b] may yield both ends.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x7007u) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    int Range(int a, int b);
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }

private:
    uint64_t state = 0;
    uint64_t increment = 0;
};

} // namespace tq
