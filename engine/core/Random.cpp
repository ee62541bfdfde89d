/*
 * Turns one 256-bit state per runtime into uniform integers and floats. Every public call reaches
 * that state through Gen(), which finds the current runtime's service, so a draw advances that
 * runtime's sequence alone. Ranges and floats are built on NextBits, which means that adding,
 * removing or reordering draws changes all later results for the same seed.
 */
#include "engine/core/Random.h"

#include "engine/core/RunWide.h"

namespace quill {
namespace {
struct State {
    uint64_t s[4];
};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SplitMix advances its argument on each call, so the four words differ. This matters because
// xoshiro can't leave an all-zero state.
State MakeState(uint64_t seed) {
    State st;
    for (auto& v : st.s) v = SplitMix(seed);
    return st;
}

// The generator of one runtime, seeded from its setup.
struct RandomService {
    explicit RandomService(const RuntimeSetup& setup) : state(MakeState(setup.seed)) {}
    State state;
};
const bool kInstalled = RunWide<RandomService>::Register("random");

State& Gen() { return RunWide<RandomService>::Get().state; }

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) { Gen() = MakeState(seed); }

uint64_t Random::NextBits() {
    auto& s = Gen().s;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, as INT_MIN to INT_MAX would overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw uniform for spans that don't divide 2^64.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t x;
    // For a span of 10, the top 6 of the 2^64 values are redrawn.
    do x = NextBits();
    while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(x % span));
}

float Random::Value() {
    // 24 random bits divided by their maximum, so both ends are reachable.
    return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace quill
