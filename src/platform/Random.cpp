#include "Random.h"

namespace plimsy {
namespace {

// xoshiro128** seeded through splitmix64: small state, fast, and well distributed, which is
// all a puzzle generator needs; reproducibility across builds matters more than strength.
struct Xoshiro128 {
    uint32_t s[4];

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    void Seed(uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
        }
    }

    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Xoshiro128& Generator() {
    static Xoshiro128 gen = [] {
        Xoshiro128 g{};
        g.Seed(0x5EEDu);
        return g;
    }();
    return gen;
}

}  // namespace

void Random::Seed(int32_t seed) { Generator().Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }

int32_t Random::Range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Multiply-shift keeps the draw unbiased enough for spans far below 2^32 without a loop.
    const uint64_t r = (static_cast<uint64_t>(Generator().Next()) * span) >> 32;
    return static_cast<int32_t>(lo + static_cast<int64_t>(r));
}

double Random::Value01() {
    // 2^32 - 1 in the denominator makes 1.0 reachable, as the inclusive real draw requires.
    return static_cast<double>(Generator().Next()) / 4294967295.0;
}

float Random::Range(float lo, float hi) { return static_cast<float>(lo + (static_cast<double>(hi) - lo) * Value01()); }

}  // namespace plimsy
