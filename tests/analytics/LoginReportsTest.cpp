// Logins reach the reporting services from the player record's own sign-ins: once for each
// one that succeeds, never for a failed one, a link, a merge or a re-authentication.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../state/StateTestSupport.h"
#include "AnalyticsTestSupport.h"
#include "analytics/LoginReports.h"
#include "platform/Session.h"
#include "state/UserMethods.h"

namespace plimsy {
namespace {

// The authentication service with scripted answers; the cloud copy is never there.
class ScriptedAccounts final : public ICloudSync {
public:
    std::optional<CloudAccount> current;                                          // kept on the device
    std::optional<CloudAccount> anonymous = CloudAccount{"anon-1", "", 0, true};  // none: SignIn fails
    AuthResult credentialAnswer;
    AuthResult linkAnswer;

    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return current; }
    void SignIn(SignInDone done) override {
        if (anonymous) current = anonymous;
        done(anonymous);
    }
    void WriteUserState(const std::string&, const UserState&, WriteDone done) override {
        done(CloudWriteOutcome::Written, "");
    }
    void SignInWithCredential(const AuthCredential&, AuthDone done) override {
        if (credentialAnswer.account) current = credentialAnswer.account;
        done(credentialAnswer);
    }
    void LinkWithCredential(const AuthCredential&, AuthDone done) override { done(linkAnswer); }
    void Reauthenticate(const AuthCredential&, AuthDone done) override {
        done({AuthOutcome::Done, current, "", "", 0});
    }
};

const CloudAccount kKept{"kept-1", "Ann", 0, false};
const CloudAccount kIdentity{"google-7", "Ann", 0, false};
const AuthCredential kGoogle{AuthProviderIds::Google, "id-token", "", ""};
const std::vector<std::string> kOneLogin = {"a:login", "t:login"};

struct Game {
    ScopedSession session;
    test::ScratchFolder folder;
    test::RecorderScope reports;
    std::shared_ptr<ScriptedAccounts> accounts = std::make_shared<ScriptedAccounts>();
    ScopedConnection logins = ReportLogins(UserMethods::Instance());

    void Start() {
        UserMethods::Instance().SetCloudSync(accounts);
        UserMethods::Instance().Init(folder.Path().string());
    }
    size_t Logins() const {
        size_t n = 0;
        for (const auto& line : reports.r->lines) n += line == "a:login";
        return n;
    }
};

TEST(LoginReports, TheStartsSignInIsOneLoginWhenItSucceeds) {
    const struct {
        const char* what;
        std::optional<CloudAccount> onDevice;
        std::optional<CloudAccount> anonymous;
        std::vector<std::string> expected;
    } cases[] = {
        {"the account kept on the device", kKept, std::nullopt, kOneLogin},
        {"a new anonymous account", std::nullopt, CloudAccount{"anon-1", "", 0, true}, kOneLogin},
        {"an anonymous sign-in that fails", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.accounts->current = c.onDevice;
        game.accounts->anonymous = c.anonymous;
        game.Start();
        EXPECT_EQ(game.reports.r->lines, c.expected);
    }
}

TEST(LoginReports, SigningInWithAnIdentityLogsInAgainButLinksMergesAndReauthenticationDoNot) {
    Game game;
    game.accounts->current = kKept;
    game.Start();
    UserMethods& users = UserMethods::Instance();
    std::optional<LinkState> answered;
    const LinkCallback remember = [&](const LinkAccount& result) { answered = result.State; };

    const struct {
        const char* what;
        std::function<void()> run;
        size_t logins;  // in all, the start's included
    } steps[] = {
        {"a cancelled identity sign-in",
         [&] {
             game.accounts->credentialAnswer = {AuthOutcome::Cancelled, std::nullopt, "", "", 0};
             users.SignInUsingCredentials(kGoogle, remember);
         },
         1},
        {"a failed identity sign-in",
         [&] {
             game.accounts->credentialAnswer = {AuthOutcome::Failed, std::nullopt, "offline", "", 0};
             users.SignInUsingCredentials(kGoogle, remember);
         },
         1},
        {"an identity sign-in",
         [&] {
             game.accounts->credentialAnswer = {AuthOutcome::Done, kIdentity, "", "", 0};
             users.SignInUsingCredentials(kGoogle, remember);
         },
         2},
        {"linking an identity to the account",
         [&] {
             game.accounts->linkAnswer = {AuthOutcome::Done, kIdentity, "", "", 0};
             users.LinkAccounts(kGoogle, remember);
         },
         2},
        {"an identity that belongs to another account: the merge",
         [&] {
             game.accounts->linkAnswer = {AuthOutcome::Failed, std::nullopt, "in use", "credential-already-in-use", 0};
             game.accounts->credentialAnswer = {AuthOutcome::Done, CloudAccount{"google-9", "Bo", 0, false}, "", "", 0};
             users.LinkAccounts(kGoogle, remember);
             EXPECT_EQ(answered, LinkState::MergeNeeded);
         },
         2},
        {"proving the identity again", [&] { users.ReAuthenticate(kGoogle, remember); }, 2},
        {"a sign-in after the reports stopped listening",
         [&] {
             game.logins.Disconnect();
             game.accounts->credentialAnswer = {AuthOutcome::Done, kIdentity, "", "", 0};
             users.SignInUsingCredentials(kGoogle, remember);
         },
         2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(game.Logins(), step.logins);
    }
    // Each login goes to the analytics service and to the attribution service, together.
    const std::vector<std::string> twoLogins = {"a:login", "t:login", "a:login", "t:login"};
    EXPECT_EQ(game.reports.r->lines, twoLogins);
}

}  // namespace
}  // namespace plimsy
