#include "shell/invite/InviteLinks.h"

#include "platform/Log.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

struct DeepLinkSourceSlot {
    std::function<void(InviteLinks::DeepLinkDone)> source;
};

}  // namespace

std::function<void(InviteLinks::DeepLinkDone)>& InviteLinks::DeepLinkSource() {
    return GameSession::Current().Get<DeepLinkSourceSlot>().source;
}

std::string InviteLinks::DeepLink(const std::string& website, const std::string& userId) {
    std::string base = website;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kQuery + userId;
}

DynamicLinkComponents InviteLinks::Components(const std::string& deepLink) {
    DynamicLinkComponents c;
    c.link = deepLink;
    c.domainUriPrefix = "https://link.plimsy.example";
    c.iosBundleId = "example.plimsy.game";
    c.iosAppStoreId = "1550000000";
    c.androidPackageName = "example.plimsy.game";
    c.socialTitle = "Plimsy";
    c.socialDescription = "Download now!";
    c.socialImageUrl = std::string(kWebsite) + "/share.png";
    c.unguessablePath = true;
    return c;
}

void InviteLinks::GetInviteFriendLink(std::function<void(const std::string& link)> done) {
    auto shorten = [done](const std::string& deepLink) {
        auto links = DynamicLinks::Get();
        if (!links) {
            Log::Error("GetShortLinkAsync encountered an error: no dynamic link service");
            return;
        }
        links->GetShortLink(Components(deepLink), [done](const ShortLinkResult& result) {
            switch (result.outcome) {
                case ShortLinkOutcome::Created:
                    Log::Info("Generated short link " + result.url);
                    if (done) done(result.url);
                    break;
                case ShortLinkOutcome::Cancelled: Log::Error("GetShortLinkAsync was canceled."); break;
                case ShortLinkOutcome::Failed:
                    Log::Error("GetShortLinkAsync encountered an error: " + result.error);
                    break;
            }
        });
    };
    if (!UserMethods::Instance().IsLoggedIn()) {
        // A link without the player's id would invite nobody; the share keeps waiting.
        Log::Error("GetShortLinkAsync encountered an error: nobody is signed in");
        return;
    }
    const std::string userId = UserMethods::Instance().CurrentUserId();
    if (auto& source = DeepLinkSource()) {
        source([shorten, userId](std::optional<std::string> deepLink) {
            shorten(deepLink ? *deepLink : DeepLink(kWebsite, userId));
        });
    } else {
        shorten(DeepLink(kWebsite, userId));
    }
}

}  // namespace plimsy
