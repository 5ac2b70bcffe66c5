#include "LevelRewards.h"

#include "CommerceMethods.h"
#include "platform/Log.h"
#include "platform/Session.h"
#include "state/RemoteConfigs.h"

namespace plimsy {

LevelRewards& LevelRewards::Current() { return GameSession::Current().Get<LevelRewards>(); }

LevelReward LevelRewards::Due(GameModeType mode, bool packUnpaid, bool goalCompleted) {
    if (packUnpaid && mode != GameModeType::Event)
        return mode == GameModeType::Daily ? LevelReward::DailyPack : LevelReward::Pack;
    return goalCompleted ? LevelReward::BrillianceGoal : LevelReward::None;
}

int32_t LevelRewards::Amount(LevelReward reward) {
    switch (reward) {
        case LevelReward::Pack: return RemoteConfigs::GetInteger(RemoteConfigs::GemsPackComplete);
        case LevelReward::DailyPack: return RemoteConfigs::GetInteger(RemoteConfigs::GemsDailyComplete);
        case LevelReward::BrillianceGoal: return RemoteConfigs::GetInteger(RemoteConfigs::BrillianceDailyGoalComplete);
        case LevelReward::None: break;
    }
    return 0;
}

const Item* LevelRewards::ItemFor(LevelReward reward) const {
    switch (reward) {
        case LevelReward::Pack: return items.pack;
        case LevelReward::DailyPack: return items.dailyPack;
        case LevelReward::BrillianceGoal: return items.brillianceGoal;
        case LevelReward::None: break;
    }
    return nullptr;
}

bool LevelRewards::Pay(LevelReward reward) {
    if (reward == LevelReward::None) return false;
    const Item* item = ItemFor(reward);
    if (!item) {
        Log::Error("The level reward's item is missing; nothing granted");
        return false;
    }
    CommerceMethods& shop = commerce ? *commerce : CommerceMethods::Instance();
    shop.PurchaseItem(*item, Amount(reward), false, [](bool ok) {
        if (ok) Log::Info("update valid");
        else Log::Warning("The level reward could not be granted");
    });
    return true;
}

}  // namespace plimsy
