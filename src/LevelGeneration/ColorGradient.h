// A colour ramp read at 0 (first colour), 1 (last colour) and points between. A word whose
// ramp has different ends is painted with the two-colour checker material.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Color.h"

namespace plimsy {

struct ColorGradient {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys;  // ascending time

    Color Evaluate(float t) const;
    bool HasDistinctEnds() const { return keys.size() > 1 && !(Evaluate(0) == Evaluate(1)); }
};

}  // namespace plimsy
