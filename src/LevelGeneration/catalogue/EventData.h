// A time-limited event as shipped data: its pictures and texts, dates, the ten-or-so tiers
// with their level packs and pictures, and the reward tiers of the event popup. The rules
// that read it (which event is active, tier unlocking, claims) belong to the event
// controller; this is only the catalogue record and its loader. Format: docs/data-format.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LevelGeneration/DataError.h"
#include "LevelPack.h"
#include "LocalizedTextRef.h"
#include "PackVisuals.h"
#include "RewardTier.h"
#include "platform/DateTime.h"

namespace plimsy {

struct EventTier {
    std::string title;
    LocalizedTextRef titleLoc;
    PackVisuals visual;         // sharp, once three levels of the tier are done
    PackVisuals blurredVisual;  // before that
    LevelPack levelPack;        // its id is the tier's index
};

struct EventData {
    std::string Id;  // the asset name the player record refers to
    std::string buttonImage, bannerImage, collectImage;
    LocalizedTextRef title, description, celebrationTitle, celebration;
    std::vector<std::string> rewards;  // item names kept with the asset; the claims are rewardTiers
    // Kept as authored: the event rules parse them with their own fallbacks and reports.
    std::string duration;           // time span, days.hours:minutes:seconds
    std::string startDate;          // MM/dd/yyyy
    std::string advertiseDuration;  // time span
    std::vector<EventTier> eventTiers;
    std::vector<RewardTier> rewardTiers;  // the event popup's list, ascending
    std::string payToEnter;               // item whose price opens a locked tier early
    // Authoring: the event word lists and tunings its levels were generated from.
    std::string definitionFile;
    std::string tierPacksFile;
};

// The start date in the invariant short form, month/day/four-digit year with two-digit month
// and day ("05/14/2021"); none when the text is not in that form or not a real date.
std::optional<DateTime> ParseEventDate(std::string_view text);
// A time span "d", "hh:mm", "hh:mm:ss", "d.hh:mm[:ss[.fraction]]" (hours 0-23, minutes and
// seconds 0-59) in seconds; none otherwise.
std::optional<double> ParseTimeSpanSeconds(std::string_view text);

// Reads an event file and the tier pack catalogue it names (tierPacks, in the pack catalogue
// format; tier i plays the pack with id i). References are relative to the file's folder and
// must stay inside dataRoot. Throws DataError naming the file and the field: a missing Id,
// a tier without its pack, dates or time spans that do not parse, reward tiers that do not
// ascend.
EventData LoadEventFile(const std::string& path, const std::string& dataRoot);

}  // namespace plimsy
