// Accounts as the game uses them: anonymous first, then linked to a provider identity, merged
// when the identity already has an account; sessions, profile, deletion; and the small
// services beside them (sign-up cap, configuration, invitation links).
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/Crypto.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;
using test::HttpReply;
using test::TestStack;

// Drives the account, session and limit rules over HTTP against a TestStack, which also issues
// provider tokens and reveals what was stored. The AuthFlow tests share a pattern: get a session
// or a provider token, wrap the token in a credential body, post it, then check the reply and the
// account behind the session. Steps inside a test build on each other, because linking, signing
// out and deleting change what later calls may do. The AuthLimits and Services tests build their
// own stacks, some with changed settings, so quota spent in one cannot affect another.
json Credential(const std::string& provider, const std::string& token, const std::string& rawNonce = "") {
    // The field name follows the provider: facebook gives accessToken, any other name gives
    // idToken, even one the server does not know.
    json credential = {{"providerId", provider}, {provider == "facebook" ? "accessToken" : "idToken", token}};
    // An empty rawNonce leaves the field out instead of sending "", so a test can offer an Apple
    // token with no nonce at all.
    if (!rawNonce.empty()) credential["rawNonce"] = rawNonce;
    return {{"credential", credential}};
}

class AuthFlow : public ::testing::Test {
protected:
    HttpReply Post(const std::string& path, const std::string& token, const json& body) {
        return stack_.Call("POST", path, token, body.dump());
    }
    // The session token is empty because signing in is how a caller obtains one.
    HttpReply SignIn(const json& credential) { return Post("/v1/auth/signInWithCredential", "", credential); }
    // Returns the parsed body only; a test that expects a refusal calls stack_ itself to see the
    // status.
    json Account(const std::string& token) { return stack_.Call("GET", "/v1/auth/account", token).Json(); }

    // gtest constructs a new fixture for each test, so accounts made in one test do not exist in
    // the next.
    TestStack stack_;
};

TEST_F(AuthFlow, AnAnonymousAccountHasAWorkingSession) {
    const test::Session s = stack_.SignUp();
    EXPECT_EQ(s.uid.size(), 28u);
    const json account = Account(s.idToken);
    EXPECT_EQ(account["uid"], s.uid);
    EXPECT_EQ(account["anonymous"], true);
    EXPECT_EQ(account["providers"], json::array());
    EXPECT_GT(account["createdAt"].get<int64_t>(), 0);
    // 404 rather than 401: the session is accepted, and only the record is missing.
    EXPECT_EQ(stack_.Call("GET", "/v1/documents/users/" + s.uid, s.idToken).status, 404);  // no record yet
    EXPECT_NE(stack_.SignUp().uid, s.uid);
}

TEST_F(AuthFlow, ProviderSignInFindsTheSameAccountForTheSamePerson) {
    for (const std::string provider : {"google", "facebook", "apple"}) {
        // The address differs per provider, so each round starts with a person the server has not
        // met and isNewUser can be true.
        const std::string email = "ann." + provider + "@example.com";
        const HttpReply first = SignIn(Credential(provider, stack_.ProviderToken(provider, email)));
        ASSERT_EQ(first.status, 200) << provider << first.body;
        EXPECT_EQ(first.Json()["isNewUser"], true);
        // A second token is requested for the same address, so the match has to come from the
        // identity inside the token.
        const HttpReply again = SignIn(Credential(provider, stack_.ProviderToken(provider, email)));
        EXPECT_EQ(again.Json()["uid"], first.Json()["uid"]) << provider;
        EXPECT_EQ(again.Json()["isNewUser"], false);
        EXPECT_EQ(again.Json()["account"]["providers"][0]["providerId"], provider);
        EXPECT_NE(SignIn(Credential(provider, stack_.ProviderToken(provider, "bob@example.com"))).Json()["uid"],
                  first.Json()["uid"]);
    }
}

TEST_F(AuthFlow, LinkingUnlinkingAndMerging) {
    const test::Session anonymous = stack_.SignUp();
    // This one token serves for every use of Ann's identity below; the test follows that identity
    // from linked, through refused elsewhere, to free again.
    const std::string annToken = stack_.ProviderToken("google", "ann@example.com");
    ASSERT_EQ(Post("/v1/auth/link", anonymous.idToken, Credential("google", annToken)).status, 200);
    EXPECT_EQ(Account(anonymous.idToken)["anonymous"], false);
    // Linking again is harmless; a second Google identity is not.
    EXPECT_EQ(Post("/v1/auth/link", anonymous.idToken, Credential("google", annToken)).status, 200);
    EXPECT_EQ(Post("/v1/auth/link", anonymous.idToken,
                   Credential("google", stack_.ProviderToken("google", "other@example.com")))
                  .Json()["error"],
              "provider-already-linked");

    // Another device: its anonymous account cannot take Ann's identity; signing in with it
    // switches to Ann's account (the game's merge).
    const test::Session device2 = stack_.SignUp();
    // The refusal must leave both accounts as they were, since the next sign-in still has to find
    // Ann's identity on the first account.
    const HttpReply taken = Post("/v1/auth/link", device2.idToken, Credential("google", annToken));
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.Json()["error"], "credential-already-in-use");
    // Linking kept the anonymous account's uid, so the identity now leads back to that same uid.
    EXPECT_EQ(SignIn(Credential("google", annToken)).Json()["uid"], anonymous.uid);

    // Re-authentication: the own identity renews the session, another's is a mismatch (22).
    const HttpReply same = Post("/v1/auth/reauthenticate", anonymous.idToken, Credential("google", annToken));
    EXPECT_EQ(same.status, 200);
    EXPECT_EQ(same.Json()["uid"], anonymous.uid);
    const HttpReply mismatch = Post("/v1/auth/reauthenticate", device2.idToken, Credential("google", annToken));
    EXPECT_EQ(mismatch.status, 400);
    EXPECT_EQ(mismatch.Json()["authCode"], 22);

    const json providers = stack_.Call("GET", "/v1/auth/providers?email=ANN%40example.com", anonymous.idToken).Json();
    EXPECT_EQ(providers["providers"], json::array({"google"}));
    // Only the caller's own identities are searched.
    EXPECT_EQ(stack_.Call("GET", "/v1/auth/providers?email=ann%40example.com", device2.idToken).Json()["providers"],
              json::array());

    // The session outlives the unlink: the same idToken is used for the second attempt and for
    // reading the account, which counts as anonymous once its last provider is gone.
    EXPECT_EQ(Post("/v1/auth/unlink", anonymous.idToken, {{"providerId", "google"}}).status, 200);
    EXPECT_EQ(Post("/v1/auth/unlink", anonymous.idToken, {{"providerId", "google"}}).Json()["error"],
              "no-such-provider");
    EXPECT_EQ(Account(anonymous.idToken)["anonymous"], true);
    // Unlinked, the identity is free again: it signs in to a new account.
    EXPECT_NE(SignIn(Credential("google", annToken)).Json()["uid"], anonymous.uid);
}

TEST_F(AuthFlow, CredentialsAreCheckedLikeTheProvidersWould) {
    const std::string rawNonce = "raw-nonce-0123456789";
    // The token carries the hex SHA-256 of the nonce and the credential carries the raw text, so
    // the server has to hash what it receives before comparing.
    const std::string hashed = Crypto::Hex(Crypto::Sha256(rawNonce));
    const std::string apple = stack_.ProviderToken("apple", "cy@example.com", hashed);
    const test::Session session = stack_.SignUp();
    struct Case {
        const char* what;
        json body;
    };
    // Each entry breaks one thing, and what names it when an expectation fails.
    const Case refused[] = {
        {"apple without the raw nonce", Credential("apple", apple)},
        {"apple with another raw nonce", Credential("apple", apple, "another-raw-nonce")},
        {"a Google token offered as Facebook's",
         Credential("facebook", stack_.ProviderToken("google", "cy@example.com"))},
        {"a session token offered as a provider token", Credential("google", session.idToken)},
        {"a damaged token", Credential("google", stack_.ProviderToken("google", "cy@example.com") + "x")},
        {"an unknown provider", Credential("myspace", "token")},
        {"no credential", json::object()},
    };
    for (const Case& c : refused) {
        const HttpReply reply = SignIn(c.body);
        EXPECT_GE(reply.status, 400) << c.what;
        EXPECT_LT(reply.status, 500) << c.what;
        // An error status is not enough: the refusal must not carry a session token either.
        EXPECT_FALSE(reply.Json().contains("idToken")) << c.what;
    }
    // The same Apple token that was refused twice above now passes, so the nonce alone caused
    // those refusals and a failed attempt does not use the token up.
    EXPECT_EQ(SignIn(Credential("apple", apple, rawNonce)).status, 200);
}

TEST_F(AuthFlow, SessionsRefreshSignOutAndEndWithTheAccount) {
    const test::Session s = stack_.SignUp();
    // Refreshing needs no session token; the refresh token in the body is the whole proof.
    const HttpReply refreshed = Post("/v1/auth/refresh", "", {{"refreshToken", s.refreshToken}});
    ASSERT_EQ(refreshed.status, 200);
    const std::string newToken = refreshed.Json()["idToken"];
    EXPECT_EQ(stack_.Call("GET", "/v1/auth/account", newToken).status, 200);

    EXPECT_EQ(Post("/v1/auth/profile", s.idToken, {{"displayName", "Ann"}}).Json()["displayName"], "Ann");
    EXPECT_EQ(Post("/v1/auth/profile", s.idToken, {{"displayName", "A\nB"}}).status, 400);
    // 129 characters is too long for a display name, and the line break above is refused whatever
    // the length.
    EXPECT_EQ(Post("/v1/auth/profile", s.idToken, {{"displayName", std::string(129, 'x')}}).status, 400);

    // Signing out ends the refresh token, not the idTokens already issued: s.idToken still saves a
    // record and deletes the account below.
    ASSERT_EQ(Post("/v1/auth/signOut", s.idToken, {{"refreshToken", s.refreshToken}}).status, 200);
    EXPECT_EQ(Post("/v1/auth/refresh", "", {{"refreshToken", s.refreshToken}}).status, 401);

    // The record has to exist before the deletion, or the last check would have nothing to find.
    ASSERT_EQ(stack_.Call("PUT", "/v1/documents/users/" + s.uid, s.idToken, test::Record(1).dump()).status, 200);
    ASSERT_EQ(stack_.Call("DELETE", "/v1/auth/account", s.idToken).status, 200);
    // Still-valid tokens of a deleted account open nothing.
    EXPECT_EQ(stack_.Call("GET", "/v1/documents/users/" + s.uid, newToken).status, 401);
    // Version 2 differs from the stored 1, so a write that slipped through would show in the last
    // line.
    EXPECT_EQ(stack_.Call("PUT", "/v1/documents/users/" + s.uid, newToken, test::Record(2).dump()).status, 401);
    EXPECT_EQ(stack_.Call("GET", "/v1/auth/account", newToken).status, 401);
    // Read straight from the store, since no token opens this record over HTTP any more.
    EXPECT_EQ(json::parse(*stack_.Stored("users", s.uid))["Version"], 1);  // the record stays, untouched
}

TEST(AuthLimits, AnonymousSignUpsAreCappedPerAddress) {
    test::StackSettings settings;
    // Rate and burst are both 3: the burst lets three sign-ups through at once, and the fourth
    // finds the allowance spent.
    settings.rates.signUpsPerHourPerAddress = 3;
    settings.rates.signUpBurstPerAddress = 3;
    TestStack stack(settings);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stack.Call("POST", "/v1/auth/signUp").status, 200);
    const HttpReply refused = stack.Call("POST", "/v1/auth/signUp");
    EXPECT_EQ(refused.status, 429);
    // At least one second, so a client that obeys the header does not retry at once. std::stoi
    // throws on a missing or non-numeric value, which fails the test as well.
    EXPECT_GE(std::stoi(refused.Header("retry-after")), 1);
}

TEST(AuthLimits, RequestsAreLimitedPerAddressAndWritesPerAccount) {
    test::StackSettings settings;
    // At 0.001 per second a spent write takes 1000 seconds to come back, so no refill can blur the
    // result: two writes use the burst of 2 and the third gets 429.
    settings.rates.writesPerSecondPerAccount = 0.001;
    settings.rates.writeBurstPerAccount = 2;
    TestStack stack(settings);
    const test::Session s = stack.SignUp();
    const std::string target = "/v1/documents/users/" + s.uid;
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, test::Record(1).dump()).status, 200);
    EXPECT_EQ(stack.Call("PUT", target, s.idToken, test::Record(2).dump()).status, 200);
    const HttpReply limited = stack.Call("PUT", target, s.idToken, test::Record(3).dump());
    EXPECT_EQ(limited.status, 429);
    EXPECT_FALSE(limited.Header("retry-after").empty());
    // The same account and document, right after the refused write, so only the kind of request
    // makes the difference.
    EXPECT_EQ(stack.Call("GET", target, s.idToken).status, 200);  // reads are not writes

    test::StackSettings perAddress;
    perAddress.rates.requestsPerSecondPerAddress = 0.001;
    perAddress.rates.requestBurstPerAddress = 3;
    // A second stack with the default write limits, so that the address limit alone is at work.
    TestStack busy(perAddress);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(busy.Call("GET", "/v1/config").status, 200);
    EXPECT_EQ(busy.Call("GET", "/v1/config").status, 429);
    EXPECT_EQ(busy.Call("GET", "/healthz").status, 200);  // health checks are never limited
}

TEST(Services, ConfigurationInvitationsAndHealth) {
    TestStack stack;
    // The values are written straight to the store as strings, and the endpoint hands them out as
    // strings: "5", not 5.
    stack.Store().Write([](StoreTransaction& txn) {
        txn.SetConfig("level_cloud_storing", "5");
        txn.SetConfig("counter_display_deactivated", "false");
    });
    EXPECT_EQ(stack.Call("GET", "/v1/config").Json(),
              json({{"values", {{"counter_display_deactivated", "false"}, {"level_cloud_storing", "5"}}}}));
    EXPECT_EQ(stack.Call("GET", "/healthz").Json()["status"], "ok");

    const test::Session s = stack.SignUp();
    const HttpReply link = stack.Call("POST", "/v1/links/invite", s.idToken, "{}");
    EXPECT_EQ(link.Json()["link"], "https://plimsy.example/?invitedby=" + s.uid);
    // The page opens without a session, as the invited person has no account yet.
    const HttpReply page = stack.Call("GET", "/?invitedby=" + s.uid);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.Header("content-type").find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find(s.uid), std::string::npos);
    // Decoded, this is <script>, and the next one is a/../b. The page repeats the id it is given,
    // so an id of the wrong form must be refused before it gets there.
    EXPECT_EQ(stack.Call("GET", "/?invitedby=%3Cscript%3E").status, 400);
    EXPECT_EQ(stack.Call("GET", "/?invitedby=a%2F..%2Fb").status, 400);
    EXPECT_EQ(stack.Call("GET", "/").status, 200);
}

TEST(Services, TheTestIdentityServiceIsOffUnlessEnabled) {
    test::StackSettings settings;
    settings.testIdentity = false;
    TestStack stack(settings);
    // With the setting off, the path answers as though nothing were there.
    EXPECT_EQ(stack.Call("POST", "/v1/test-identity/google/token", "", R"({"email":"a@b.c"})").status, 404);
}

}  // namespace
}  // namespace plimsy::cloud
