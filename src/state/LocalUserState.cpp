#include "LocalUserState.h"

namespace plimsy {

void LocalUserState::AddBlacklistWord(std::string word) {
    if (BlacklistWords.size() >= kMaxBlacklistWords)
        BlacklistWords.erase(BlacklistWords.begin(),
                             BlacklistWords.begin() +
                                 static_cast<std::ptrdiff_t>(BlacklistWords.size() - kMaxBlacklistWords + 1));
    BlacklistWords.push_back(std::move(word));
}

void LocalUserState::AddFinishTime(double seconds) {
    if (FinishTimesPrevLevels.size() >= kMaxFinishTimes) FinishTimesPrevLevels.resize(kMaxFinishTimes - 1);
    FinishTimesPrevLevels.insert(FinishTimesPrevLevels.begin(), seconds);
}

}  // namespace plimsy
