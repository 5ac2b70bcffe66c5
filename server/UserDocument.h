// A player's record as the backend sees it: a JSON object it checks generically and of which
// it reads only what it needs: `Version`, "ReferredFriends" (merged so that no referral is
// lost) and the core progress (`CoreGameState.PackId`, `CoreGameState.CompletedLevels`) for
// the pack completion counters.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // A document an owner wants to store. On failure `problem` and `message` say why.
    static std::optional<UserDocument> Parse(std::string_view body, const DocumentLimits& limits, Problem& problem,
                                             std::string& message);
    // A document as stored, or absent: only its "ReferredFriends" strings, without building the rest.
    static std::vector<std::string> StoredReferrals(const std::optional<std::string>& stored, size_t maxDepth);
    enum class Append { Added, AlreadyThere, Full };
    // Appends id to a stored document's "ReferredFriends", making the document when there is
    // none yet (the inviter may not have saved to the cloud so far). newBody is set when Added.
    static Append AppendReferral(const std::optional<std::string>& stored, const std::string& id,
                                 const DocumentLimits& limits, std::string& newBody);

    UserDocument(UserDocument&&) noexcept;
    UserDocument& operator=(UserDocument&&) noexcept;
    ~UserDocument();

    // The stored ids this document's "ReferredFriends" lacks, each once, in stored order.
    std::vector<std::string> MissingReferrals(const std::vector<std::string>& stored) const;
    size_t ReferralCount() const;

    // Pack ids this record shows finished, given the pack table (pack id → template count):
    // the core mode has moved past the pack (PackId greater than its id) and its entry in
    // CompletedLevels lists at least as many levels as the pack has templates.
    std::vector<int> FinishedPacks(const std::map<int, int>& packTable) const;

    std::string Serialize() const;
    // The document with extra ids appended to its "ReferredFriends"; this object stays as it is.
    std::string SerializeWithReferrals(const std::vector<std::string>& extra) const;

private:
    explicit UserDocument(std::unique_ptr<nlohmann::json> json);
    std::unique_ptr<nlohmann::json> json_;
};

}  // namespace plimsy::cloud
