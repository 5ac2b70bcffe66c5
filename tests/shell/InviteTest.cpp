// Invitations on screen: the invite popup handing the player's link to the share sheet (or
// waiting with its spinner when no link can be made), the claim popup's button, and the pack
// counter's figure on a summary.
#include <gtest/gtest.h>

#include "../economy/EconomyTestSupport.h"
#include "ShellTestUtil.h"
#include "platform/Session.h"
#include "runtime/Button.h"
#include "platform/DynamicLinks.h"
#include "platform/ShareSheet.h"
#include "runtime/GameObject.h"
#include "runtime/Text.h"
#include "services/local/LocalDynamicLinks.h"
#include "services/local/LocalRemoteConfig.h"
#include "services/local/LocalShareSheet.h"
#include "shell/counter/PackCounterDisplay.h"
#include "shell/invite/ClaimInvitePopup.h"
#include "shell/invite/InviteFriend.h"
#include "platform/Clipboard.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy::testing {
namespace {

class SignedInCloud final : public ICloudSync {
public:
    std::optional<CloudAccount> account;
    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return account; }
    void SignIn(SignInDone done) override { done(account); }
    void WriteUserState(const std::string&, const UserState&, WriteDone done) override {
        done(CloudWriteOutcome::Written, "");
    }
};

class InviteScreens : public ShellTest {
protected:
    InviteScreens() {
        UserMethods::Instance().SetCloudSync(cloud);
        DynamicLinks::Install(std::make_shared<LocalDynamicLinks>());
        ShareSheet::Install(share);
    }
    InviteFriend* OpenInvite() {
        GameObject* root = Rt().Instantiate(InviteFriend::MakeTemplate());
        auto* popup = root->GetComponent<InviteFriend>();
        popup->Setup(nullptr);
        return popup;
    }

    std::shared_ptr<SignedInCloud> cloud = std::make_shared<SignedInCloud>();
    std::shared_ptr<LocalShareSheet> share = std::make_shared<LocalShareSheet>();
};

TEST_F(InviteScreens, InviteSharesThePlayersLinkWithTheInvitationTexts) {
    cloud->account = CloudAccount{"inviter-42", "", 0, true};
    InviteFriend* popup = OpenInvite();
    EXPECT_EQ(popup->amount->GetText(), "500");
    EXPECT_FALSE(popup->sharedNote->ActiveSelf());
    popup->InviteFriendClicked();
    EXPECT_TRUE(popup->spinner->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return share->Count() > 0; }, 10));
    EXPECT_EQ(share->Count(), 1);
    const ShareContent& sent = *share->Last();
    EXPECT_EQ(popup->link, "https://www.plimsy.example/?invitedby=inviter-42");
    EXPECT_EQ(sent.text, "Let's play Plimsy together! It's a new word game that just launched." + popup->link);
    EXPECT_EQ(sent.title, "Let's play Plimsy !");
    EXPECT_EQ(sent.subject, "I wants you to play Plimsy  with me!");
    EXPECT_FALSE(popup->spinner->ActiveSelf());
    // The desktop share sheet has no window: the popup shows what went out.
    EXPECT_TRUE(popup->sharedNote->ActiveSelf());
    EXPECT_EQ(popup->linkText->GetText(), "www.plimsy.example/?invitedby=inviter-42");
}

TEST_F(InviteScreens, CopyLinkPutsTheWholeLinkOnTheClipboardAndSaysSo) {
    cloud->account = CloudAccount{"inviter-42", "", 0, true};
    InviteFriend* popup = OpenInvite();
    popup->InviteFriendClicked();
    ASSERT_TRUE(RunUntil([&] { return popup->sharedNote->ActiveSelf(); }, 10));
    EXPECT_TRUE(popup->linkCaption->ActiveSelf());
    EXPECT_FALSE(popup->copiedNote->ActiveSelf());
    EXPECT_EQ(Clipboard::Get().Text(), "");

    popup->copyLinkButton->OnClick.Invoke();
    EXPECT_EQ(Clipboard::Get().Text(), "https://www.plimsy.example/?invitedby=inviter-42");  // with its scheme
    EXPECT_TRUE(popup->copiedNote->ActiveSelf());
    EXPECT_FALSE(popup->linkCaption->ActiveSelf());
    EXPECT_EQ(popup->copiedNote->GetComponent<Text>()->GetText(), "Link copied");
}

TEST_F(InviteScreens, WithoutAnAccountNoLinkIsMadeAndTheSpinnerKeepsTurning) {
    InviteFriend* popup = OpenInvite();
    popup->InviteFriendClicked();
    app.Advance(2);
    EXPECT_EQ(share->Count(), 0);
    EXPECT_TRUE(popup->spinner->ActiveSelf());
    EXPECT_TRUE(popup->Sharing());
}

TEST_F(InviteScreens, ClaimTappedTwicePaysTheWelcomeOnceAndMarksIt) {
    ScopedSession session;
    test::CommerceFixture shop{10, 0};
    UserMethods::Instance().State().ReferredByUser = "friend-1";
    GameObject* root = Rt().Instantiate(ClaimInvitePopup::MakeTemplate());
    auto* popup = root->GetComponent<ClaimInvitePopup>();
    popup->commerce = &shop.commerce;
    popup->Setup(nullptr);
    ASSERT_TRUE(popup->wasInvitedByFriend);
    EXPECT_EQ(popup->amountText->GetText(), "x300");

    popup->button->Click();
    popup->button->Click();
    EXPECT_TRUE(popup->Claimed());
    EXPECT_EQ(shop.commerce.GemWallet().Amount(), 310);
    EXPECT_EQ(UserMethods::Instance().State().ReferredByUser, "claimed_friend-1");
    Rt().Destroy(root);
}

// Answers every read with one count and counts the reads.
class CountAnswer final : public IDocumentDatabase {
public:
    std::optional<int64_t> count;
    int reads = 0;
    void GetDocument(const DocumentReference&, ReadDone done) override {
        ++reads;
        if (count) done(DocumentSnapshot{true, {{"count", *count}}}, "");
        else done(std::nullopt, "offline");
    }
};

TEST_F(InviteScreens, PackCounterFadesInAPositiveCountAndStaysHiddenOtherwise) {
    struct Case {
        const char* name;
        std::optional<int64_t> count;
        bool deactivated;
        bool shown;
        int reads;
    };
    const std::vector<Case> cases = {
        {"one player", 1, false, true, 1},
        {"nobody yet", 0, false, false, 1},
        {"failed read", std::nullopt, false, false, 1},
        {"switched off", 12, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = std::make_shared<LocalRemoteConfig>();
        RemoteConfigs::Install(config);
        RemoteConfigs::RegisterDefaults();
        config->SetServerValues(LocalRemoteConfig::Values{{"counter_display_deactivated", c.deactivated ? "1" : "0"}});
        RemoteConfigs::FetchDataAsync();

        GameObject* object = Rt().CreateObject("Counter");
        Text* text = object->AddComponent<Text>();
        text->SetAlpha(1);
        auto db = std::make_shared<CountAnswer>();
        db->count = c.count;
        PackCounterDisplay::Show(*text, 3, 20, db);
        EXPECT_EQ(db->reads, c.reads);
        EXPECT_EQ(object->ActiveSelf(), c.shown);
        app.Advance(0.6);
        if (c.shown) {
            EXPECT_EQ(text->GetText(), "1 players completed this pack");
            EXPECT_FLOAT_EQ(text->Alpha(), 1);
        } else {
            EXPECT_FLOAT_EQ(text->Alpha(), 0);
        }
    }
}

}  // namespace
}  // namespace plimsy::testing
