// The one process-wide pseudo-random source. Integer draws take an included lower and an
// excluded upper bound; real draws include both bounds. The level generator re-seeds it, so a
// stored seed replays the same draws; everything else draws without re-seeding.
#pragma once

#include <cstdint>

namespace plimsy {

class Random {
public:
    static void Seed(int32_t seed);
    // [lo, hi); returns lo when hi <= lo.
    static int32_t Range(int32_t lo, int32_t hi);
    // [lo, hi], both ends reachable.
    static float Range(float lo, float hi);
    static double Value01();  // [0, 1]
};

}  // namespace plimsy
