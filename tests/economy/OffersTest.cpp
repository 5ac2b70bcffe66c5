#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "LevelGeneration/DataError.h"
#include "economy/OfferCatalogue.h"
#include "economy/OfferManager.h"
#include "platform/DateTime.h"
#include "platform/RemoteConfig.h"
#include "state/RemoteConfigs.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

using test::CommerceFixture;
using test::Shipped;

// A remote configuration that answers fixed texts for some keys and the defaults otherwise.
class FixedRemoteConfig : public IRemoteConfig {
public:
    std::map<std::string, std::string> values;
    void SetDefaults(const RemoteConfigDefaults&) override {}
    void Fetch(std::chrono::seconds, FetchCallback done) override { done(true); }
    bool Activate() override { return false; }
    RemoteConfigValue GetValue(std::string_view key) const override {
        auto it = values.find(std::string(key));
        if (it != values.end()) return RemoteConfigValue(it->second, RemoteConfigSource::Remote);
        const auto& defaults = RemoteConfigs::Defaults();
        auto d = defaults.find(std::string(key));
        return d == defaults.end() ? RemoteConfigValue()
                                   : RemoteConfigValue(RemoteConfigDefaultText(d->second), RemoteConfigSource::Default);
    }
};

struct OfferFixture : CommerceFixture {
    OfferCatalogue offers = OfferCatalogue::LoadShipped(Shipped());
    OfferManager manager{offers.Offers(), commerce, user};
    OfferFixture() : CommerceFixture(10000, 0) { Clock::SetOverride(DateTime::FromParts(2027, 3, 1, 10, 0, 0)); }
    ~OfferFixture() { Clock::ClearOverride(); }
    const OfferConfig& Offer(const char* id) { return *offers.Find(id); }
};

TEST(OffersTest, LimitedOfferCountsDownFromFirstSightAndExpires) {
    OfferFixture f;
    const OfferConfig& offer = f.Offer("hint_bundle_weekly");  // 72 hours, two purchases
    f.manager.TryTriggerOffer();
    ASSERT_TRUE(f.user->state.Offers.count(offer.id));
    EXPECT_TRUE(f.user->state.Offers.at(offer.id).endDate.IsMin());
    EXPECT_FALSE(f.user->state.Offers.at(offer.id).badgeShown);

    f.commerce.StartOfferCountdown(offer);
    const DateTime end = DateTime::FromParts(2027, 3, 4, 10, 0, 0);
    EXPECT_EQ(f.user->state.Offers.at(offer.id).endDate, end);
    Clock::SetOverride(DateTime::FromParts(2027, 3, 2, 18, 0, 0));
    f.commerce.StartOfferCountdown(offer);  // a countdown never restarts
    EXPECT_EQ(f.user->state.Offers.at(offer.id).endDate, end);

    Clock::SetOverride(end);
    EXPECT_TRUE(offer.IsValidToShow(f.user->state));
    Clock::SetOverride(end.AddSeconds(1));
    EXPECT_TRUE(offer.HasExpired(f.user->state));
    EXPECT_FALSE(offer.IsValidToShow(f.user->state));
}

TEST(OffersTest, PurchaseCountsAndAlwaysAvailableOffers) {
    OfferFixture f;
    const OfferConfig& limited = f.Offer("hint_bundle_weekly");
    f.commerce.StartOfferCountdown(limited);
    EXPECT_TRUE(f.user->state.Offers.at(limited.id).badgeShown);  // created by the shop itself
    f.commerce.OfferPurchased(limited);
    EXPECT_TRUE(limited.IsValidToShow(f.user->state));
    f.commerce.OfferPurchased(limited);
    EXPECT_TRUE(limited.AlreadyPurchased(f.user->state));
    EXPECT_FALSE(limited.IsValidToShow(f.user->state));

    const OfferConfig& always = f.Offer("ad_free_forever");
    f.commerce.StartOfferCountdown(always);
    f.commerce.OfferPurchased(always);
    Clock::SetOverride(DateTime::FromParts(2030, 1, 1));
    EXPECT_TRUE(always.IsValidToShow(f.user->state));
    f.commerce.PurchaseItem(*always.itemToSell, 1, false);  // the player becomes ad-free
    EXPECT_FALSE(always.IsValidToShow(f.user->state));
}

TEST(OffersTest, StarterPackFollowsTheRemoteThresholdsAndTheBadge) {
    ScopedSession session;  // the remote thresholds end with the case
    auto remote = std::make_shared<FixedRemoteConfig>();
    remote->values["starter_pack_level"] = "3";
    RemoteConfigs::Install(remote);
    OfferFixture f;
    const OfferConfig& starter = f.Offer("starter_pack");
    const struct {
        int32_t levels;
        bool shown, badge;
    } cases[] = {{2, false, false}, {3, true, false}, {14, true, false}, {15, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        f.user->state.LevelsCompleted = c.levels;
        f.user->state.Offers.clear();
        f.manager.TryTriggerOffer();
        EXPECT_EQ(starter.IsValidToShow(f.user->state), c.shown);
        EXPECT_EQ(f.user->state.Offers.count("starter_pack") == 1, c.shown);
        EXPECT_EQ(starter.CanShowBadge(f.user->state), c.badge);
    }
    remote->values["starter_pack_offer_active"] = "false";
    EXPECT_FALSE(starter.IsValidToShow(f.user->state));
}

TEST(OffersTest, SaleBadgeLightsForUnseenActivatedOffers) {
    OfferFixture f;
    f.user->loggedIn = false;
    f.manager.Start();
    EXPECT_TRUE(f.user->state.Offers.empty());
    f.user->signedIn();
    EXPECT_TRUE(f.manager.CanShowOfferBadge());  // the weekly hint offer, activated unseen

    const int saves = f.user->saves;
    f.commerce.MarkOffersBadgeSeen();
    EXPECT_EQ(f.user->saves, saves + 1);
    EXPECT_FALSE(f.manager.CanShowOfferBadge());

    OfferFixture g;
    g.commerce.MarkOffersBadgeSeen();  // no records: still saves
    EXPECT_EQ(g.user->saves, 1);
    g.commerce.StartOfferCountdown(g.Offer("hint_bundle_weekly"));
    EXPECT_FALSE(g.manager.CanShowOfferBadge());
}

TEST(OffersTest, ActivateKeepsAnExistingRecord) {
    OfferFixture f;
    const OfferConfig& offer = f.Offer("hint_bundle_weekly");
    f.commerce.StartOfferCountdown(offer);
    const OfferData record = f.user->state.Offers.at(offer.id);
    const int saves = f.user->saves;
    f.commerce.ActivateOffer(offer);
    EXPECT_EQ(f.user->state.Offers.at(offer.id), record);
    EXPECT_EQ(f.user->saves, saves);
}

TEST(OfferCatalogueTest, RefusesBadOffersNamingThem) {
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"offers":[{"id":"o1","itemToSell":"nothing","duration":5}]})", "offer \"o1\": sells the unknown item"},
        {R"({"offers":[{"id":"o2","itemToSell":"hint_bundle"}]})",
         "offer \"o2\": a limited offer needs a \"duration\""},
        {R"({"offers":[{"id":"o3","itemToSell":"hint_bundle","alwaysAvailable":true,"purchaseAmount":0}]})",
         "offer \"o3\": \"purchaseAmount\" is out of range"},
        {R"({"offers":[{"id":"o4","class":"Flash","itemToSell":"hint_bundle","duration":1}]})",
         "offer \"o4\": has the unknown class"},
    };
    for (const auto& c : cases) {
        try {
            OfferCatalogue::Parse(c.json, Shipped());
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace plimsy
