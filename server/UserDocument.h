// A player's record as the backend sees it: a JSON object checked generically (size, nesting,
// syntax, `Version`) of which only what the backend needs is read: "ReferredFriends" (merged
// so that no referral is lost) and the core progress (`CoreGameState.PackId`,
// `CoreGameState.CompletedLevels`) for the pack completion counters. The record is checked in
// one streaming pass and stored as the game wrote it, unless referrals had to be merged in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plimsy::cloud {

struct DocumentLimits {
    size_t maxBytes = 1 << 20;
    size_t maxDepth = 32;
    size_t maxReferredFriends = 1000;
    size_t maxIdBytes = 128;
};

class UserDocument {
public:
    enum class Problem { None, TooLarge, Invalid };

    // A record an owner wants to store. On failure `problem` and `message` say why. Refused:
    // anything but one JSON object; `Version` missing or not an integer in [0, 2^31); a field
    // read here with the wrong type; a repeated key where these fields live.
    static std::optional<UserDocument> Parse(std::string_view body, const DocumentLimits& limits, Problem& problem,
                                             std::string& message);
    // A stored record's "ReferredFriends" strings (the record may be absent).
    static std::vector<std::string> StoredReferrals(const std::optional<std::string>& stored, size_t maxDepth);

    enum class Append { Added, AlreadyThere, Full };
    // Appends id to a stored record's "ReferredFriends", making the record when there is none
    // yet (the inviter may not have saved to the cloud so far). newBody is set when Added.
    static Append AppendReferral(const std::optional<std::string>& stored, const std::string& id,
                                 const DocumentLimits& limits, std::string& newBody);

    // The stored ids this record's "ReferredFriends" lacks, each once, in stored order.
    std::vector<std::string> MissingReferrals(const std::vector<std::string>& stored) const;
    size_t ReferralCount() const { return referrals_.size(); }

    // Pack ids this record shows finished, given the pack table (pack id → template count):
    // the core mode has moved past the pack (PackId greater than its id) and its entry in
    // CompletedLevels lists at least as many levels as the pack has templates.
    std::vector<int> FinishedPacks(const std::map<int, int>& packTable) const;

    // The record as received.
    const std::string& Text() const { return text_; }
    // The record with extra ids appended to its "ReferredFriends".
    std::string TextWithReferrals(const std::vector<std::string>& extra, size_t maxDepth) const;

private:
    UserDocument() = default;
    std::string text_;
    std::vector<std::string> referrals_;
    int64_t packId_ = 0;
    std::vector<std::pair<std::string, size_t>> completed_;  // pack key → number of levels listed
};

}  // namespace plimsy::cloud
