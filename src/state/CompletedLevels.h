// The completed level ids of one pack, in completion order.
#pragma once

#include <cstdint>
#include <vector>

namespace plimsy {

struct CompletedLevels {
    std::vector<int32_t> levels;

    // Completing the level just completed again changes nothing. A level completed earlier
    // but not last is appended once more and reported as a fault, because level selection
    // should never have offered it again; the repeat is kept so the count of plays stays true.
    void Add(int32_t levelId);
    bool Contains(int32_t levelId) const;

    friend bool operator==(const CompletedLevels&, const CompletedLevels&) = default;
};

}  // namespace plimsy
