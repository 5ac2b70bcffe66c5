// The device-only record: recent words and finish times that steer level selection. It never
// leaves the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plimsy {

struct LocalUserState {
    static constexpr size_t kMaxBlacklistWords = 150;
    static constexpr size_t kMaxFinishTimes = 10;

    int32_t Version = 0;
    std::vector<std::string> BlacklistWords;    // oldest first
    std::vector<double> FinishTimesPrevLevels;  // seconds, newest first

    // Appends a found word, dropping the oldest ones so at most kMaxBlacklistWords remain.
    void AddBlacklistWord(std::string word);
    // Puts a level's finish time first, dropping the oldest so at most kMaxFinishTimes remain.
    void AddFinishTime(double seconds);

    friend bool operator==(const LocalUserState&, const LocalUserState&) = default;
};

}  // namespace plimsy
