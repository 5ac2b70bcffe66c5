// The share sheet of a desktop: nobody to share with, so the content is kept (the last one,
// for the game's own checks) and written as one JSON line to "shares.jsonl" in the player's
// folder, where a player can copy the link from.
#pragma once

#include <optional>
#include <string>

#include "platform/ShareSheet.h"

namespace plimsy {

class LocalShareSheet final : public IShareSheet {
public:
    explicit LocalShareSheet(std::string userDir = {}) : userDir_(std::move(userDir)) {}
    void Share(const ShareContent& content) override;
    const std::optional<ShareContent>& Last() const { return last_; }
    int Count() const { return count_; }

    static constexpr const char* kFileName = "shares.jsonl";

private:
    std::string userDir_;
    std::optional<ShareContent> last_;
    int count_ = 0;
};

}  // namespace plimsy
