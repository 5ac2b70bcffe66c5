// Per-pack play list kept in the cloud document for compatibility; nothing fills it.
#pragma once

#include <cstdint>
#include <vector>

namespace plimsy {

struct PlayedPackData {
    int32_t PackId = 0;
    std::vector<int32_t> levelIdsPlayed;

    friend bool operator==(const PlayedPackData&, const PlayedPackData&) = default;
};

}  // namespace plimsy
