// The one seeded random service: every random draw of the engine and the game comes from here, so a seed
// makes a run reproducible. The generator is our own (xoshiro256**), identical on every platform. Each Runtime has
// its own generator, seeded from its setup (default 1); the calls use the current runtime's.
#pragma once

#include <cstdint>

namespace quill {

class Random {
public:
    // Restarts the current runtime's generator from `seed`.
    static void Seed(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    static uint64_t NextBits();
};

}  // namespace quill
