// The player's invitation link: the deep link (the maker's website followed by
// "/?invitedby=" and the player's user id), made into a short link by the dynamic link service.
// The website comes from the backend, which knows its public address; without an answer the
// built-in address is used.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/DynamicLinks.h"

namespace plimsy {

class InviteLinks {
public:
    static constexpr const char* kWebsite = "https://www.plimsy.example";
    static constexpr const char* kQuery = "/?invitedby=";

    // Asks where the link of the signed-in player points; answers on the main thread, none
    // when it cannot tell. Installed by the game with its cloud client.
    using DeepLinkDone = std::function<void(std::optional<std::string> deepLink)>;
    static std::function<void(DeepLinkDone)>& DeepLinkSource();

    static std::string DeepLink(const std::string& website, const std::string& userId);
    // What the dynamic link service gets for a deep link (preview, domain and app ids).
    static DynamicLinkComponents Components(const std::string& deepLink);

    // Makes the short link; done runs with it, or never when it could not be made (the reason
    // is logged). Logs "Generated short link {0}" on success.
    static void GetInviteFriendLink(std::function<void(const std::string& link)> done);
};

}  // namespace plimsy
