#include "EventData.h"

#include <charconv>
#include <filesystem>

#include "CatalogueDataJson.h"
#include "CatalogueJson.h"

namespace plimsy {

using namespace catalogue_json;
namespace fs = std::filesystem;

namespace {

bool Digits(std::string_view text, int& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::optional<DateTime> ParseEventDate(std::string_view text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    int month = 0, day = 0, year = 0;
    if (!Digits(text.substr(0, 2), month) || !Digits(text.substr(3, 2), day) || !Digits(text.substr(6, 4), year))
        return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month)) return std::nullopt;
    return DateTime::FromParts(year, month, day);
}

std::optional<double> ParseTimeSpanSeconds(std::string_view text) {
    int days = 0;
    if (text.find(':') == std::string_view::npos) {
        if (!Digits(text, days)) return std::nullopt;
        return days * 86400.0;
    }
    std::string_view clock = text;
    if (const size_t dot = text.find('.'); dot != std::string_view::npos && dot < text.find(':')) {
        if (!Digits(text.substr(0, dot), days)) return std::nullopt;
        clock = text.substr(dot + 1);
    }
    std::string_view fraction;
    if (const size_t dot = clock.find('.'); dot != std::string_view::npos) {
        fraction = clock.substr(dot + 1);
        clock = clock.substr(0, dot);
        int ignored = 0;
        if (fraction.size() > 7 || !Digits(fraction, ignored)) return std::nullopt;
    }
    int parts[3] = {0, 0, 0};
    size_t count = 0, start = 0;
    while (true) {
        const size_t colon = clock.find(':', start);
        const std::string_view part = clock.substr(start, colon == std::string_view::npos ? std::string_view::npos
                                                                                          : colon - start);
        if (count == 3 || part.size() > 2 || !Digits(part, parts[count])) return std::nullopt;
        ++count;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (count < 2) return std::nullopt;
    if (!fraction.empty() && count != 3) return std::nullopt;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    double seconds = days * 86400.0 + parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
    if (!fraction.empty()) seconds += std::stod("0." + std::string(fraction));
    return seconds;
}

EventData LoadEventFile(const std::string& path, const std::string& dataRoot) {
    const json root = ParseFile(path);
    const std::string folder = fs::path(path).parent_path().string();
    EventData e;
    try {
        ExpectObject(root, "");
        e.Id = RequireString(root, "Id", "");
        e.buttonImage = ReadString(root, "buttonImage", "");
        e.bannerImage = ReadString(root, "bannerImage", "");
        e.collectImage = ReadString(root, "collectImage", "");
        e.title = ReadTextRef(root, "title", "");
        e.description = ReadTextRef(root, "description", "");
        e.celebrationTitle = ReadTextRef(root, "celebrationTitle", "");
        e.celebration = ReadTextRef(root, "celebration", "");
        if (const json* list = ReadArray(root, "rewards", "")) {
            for (size_t i = 0; i < list->size(); ++i) {
                if (!(*list)[i].is_string() || (*list)[i].get<std::string>().empty())
                    Fail(At("rewards", i), "expected an item name");
                e.rewards.push_back((*list)[i].get<std::string>());
            }
        }
        e.duration = RequireString(root, "duration", "");
        e.startDate = RequireString(root, "startDate", "");
        e.advertiseDuration = RequireString(root, "advertiseDuration", "");
        if (!ParseTimeSpanSeconds(e.duration))
            Fail("duration", DescribeJsonValue(e.duration) + " is not a time span such as 7.00:00:00");
        if (!ParseEventDate(e.startDate))
            Fail("startDate", DescribeJsonValue(e.startDate) + " is not a date MM/dd/yyyy");
        if (!ParseTimeSpanSeconds(e.advertiseDuration))
            Fail("advertiseDuration",
                 DescribeJsonValue(e.advertiseDuration) + " is not a time span such as 3.00:00:00");
        e.rewardTiers = ReadRewardTiers(root, "rewardTiers", "");
        e.payToEnter = ReadString(root, "payToEnter", "");
        if (Member(root, "definition"))
            e.definitionFile = ResolveReference(ReadString(root, "definition", ""), folder, dataRoot, "definition");
        e.tierPacksFile = ResolveReference(RequireString(root, "tierPacks", ""), folder, dataRoot, "tierPacks");
    } catch (const DataError& err) {
        throw DataError(path + ": " + err.what());
    }

    // Tier packs in the pack catalogue format; it names its own file in its messages.
    const GamePackBundle packs = LoadCatalogueFile(e.tierPacksFile);
    try {
        const json* list = ReadArray(root, "eventTiers", "");
        if (!list || list->empty()) Fail("eventTiers", "an event needs at least one tier");
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string at = At("eventTiers", i);
            const json& v = ExpectObject((*list)[i], at);
            EventTier t;
            t.title = ReadString(v, "title", at);
            t.titleLoc = ReadTextRef(v, "titleLoc", at);
            t.visual = ReadVisuals(v, "visual", at);
            t.blurredVisual = ReadVisuals(v, "blurredVisual", at);
            // The event mode moves from tier to tier by pack id, so tier i must play pack i.
            const int32_t packId = ReadInt(v, "levelPack", at, static_cast<int32_t>(i));
            if (packId != static_cast<int32_t>(i))
                Fail(Key(at, "levelPack"),
                     "tier " + std::to_string(i) + " must play the pack with id " + std::to_string(i));
            const LevelPack* pack = packs.GetPackWithPackId(packId);
            if (!pack) Fail(Key(at, "levelPack"), e.tierPacksFile + " has no pack with id " + std::to_string(packId));
            t.levelPack = *pack;
            e.eventTiers.push_back(std::move(t));
        }
    } catch (const DataError& err) {
        throw DataError(path + ": " + err.what());
    }
    return e;
}

}  // namespace plimsy
