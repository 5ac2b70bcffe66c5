#include "DailyCalendarData.h"

#include <set>

#include "CatalogueDataJson.h"

namespace plimsy {

using namespace catalogue_json;

const DailyMonthData* DailyCalendarData::GetImagesForMonth(int32_t month) const {
    for (const auto& m : monthBadges)
        if (m.month == month) return &m;
    return monthBadges.empty() ? nullptr : &monthBadges.front();
}

DailyCalendarData LoadDailyCalendarFile(const std::string& path) {
    const json root = ParseFile(path);
    try {
        ExpectObject(root, "");
        DailyCalendarData data;
        data.dailyGift = ReadString(root, "dailyGift", "");
        data.payToEnter = ReadString(root, "payToEnter", "");
        std::set<int32_t> months;
        if (const json* list = ReadArray(root, "monthBadges", "")) {
            for (size_t i = 0; i < list->size(); ++i) {
                const std::string at = At("monthBadges", i);
                const json& v = ExpectObject((*list)[i], at);
                DailyMonthData m;
                m.month = ReadInt(v, "month", at, 0);
                if (m.month < 1 || m.month > 12) Fail(Key(at, "month"), "expected 1-12");
                if (!months.insert(m.month).second)
                    Fail(Key(at, "month"), "month " + std::to_string(m.month) + " is listed twice");
                m.name = ReadString(v, "name", at);
                m.visuals = ReadVisuals(v, "visuals", at);
                m.banner = ReadString(v, "banner", at);
                m.textColor = ReadColor(v, "textColor", at, m.textColor);
                m.rewardTiers = ReadRewardTiers(v, "rewardTiers", at);
                data.monthBadges.push_back(std::move(m));
            }
        }
        return data;
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
}

}  // namespace plimsy
