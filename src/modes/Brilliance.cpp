#include "Brilliance.h"

#include "GameMethods.h"
#include "state/UserMethods.h"

namespace plimsy {

int32_t Brilliance::ForLevel(int32_t sequences, int32_t bonusWords, int32_t perSequence, int32_t perBonusWord) {
    return sequences * perSequence + bonusWords * perBonusWord;
}

bool Brilliance::CrossesDailyGoal(int32_t todayBefore, int32_t added) {
    return todayBefore <= DailyMax && todayBefore + added > DailyMax;
}

void Brilliance::RecordLevel(int32_t increase) {
    GameMethods::Instance().UpdateBrilliance(increase);
    UserMethods::Instance().UpdateUserState(false);
}

}  // namespace plimsy
