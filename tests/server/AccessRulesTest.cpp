// Who may do what with the documents: every caller against every operation, and a refused
// request must leave every document, counter and setting as it was.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/Crypto.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;
using test::HttpReply;
using test::TestStack;

enum Caller { None, PlayerA, PlayerB, Expired, Forged, kCallers };
const char* kCallerNames[] = {"no token", "player A", "player B", "expired", "forged"};

class AccessRules : public ::testing::TestWithParam<std::string> {};

TEST_P(AccessRules, EveryCallerAgainstEveryOperation) {
    TestStack stack(test::OnStore(GetParam()));
    if (!stack.Available()) GTEST_SKIP() << test::kNoPostgres;
    stack.SetPack(3, 20);
    const test::Session a = stack.SignUp();
    const test::Session b = stack.SignUp();
    ASSERT_EQ(stack
                  .Call("PUT", "/v1/documents/users/" + a.uid, a.idToken,
                        test::Record(5, 4, test::Completed(3, 20)).dump())
                  .status,
              200);
    ASSERT_EQ(stack.Counter("level_3_19"), 1);

    TokenClaims expired;
    expired.subject = a.uid;
    expired.issuedAt = test::Now() - 7200;
    expired.expiresAt = test::Now() - 3600;
    TokenClaims current = expired;
    current.expiresAt = test::Now() + 3600;
    const std::string tokens[kCallers] = {
        "", a.idToken, b.idToken, stack.Signer().Sign(expired),
        TokenSigner("another-key-0123456789abcdef0123456789abcdef", "plimsy-cloud", "plimsy").Sign(current)};
    const std::string uids[kCallers] = {a.uid, a.uid, b.uid, a.uid, a.uid};

    struct Case {
        const char* what;
        std::string method;
        std::string target;
        // Body for the caller's own id.
        std::function<std::string(const std::string& self)> body;
        int expected[kCallers];  // none, A, B, expired, forged
    };
    const std::string docA = "/v1/documents/users/" + a.uid;
    const std::string counter = "/v1/documents/level_counters/level_3_19";
    auto none = [](const std::string&) { return std::string(); };
    auto unionOf = [](json values, json extra = json::object()) {
        return [values, extra](const std::string& self) {
            json body = {{"field", "ReferredFriends"}, {"values", values.is_null() ? json::array({self}) : values}};
            body.update(extra);
            return body.dump();
        };
    };
    const Case cases[] = {
        {"read A's document", "GET", docA, none, {401, 200, 403, 401, 401}},
        {"read A's Version", "GET", docA + "/fields/Version", none, {401, 200, 403, 401, 401}},
        {"replace A's document",
         "PUT",
         docA,
         [](const std::string&) { return test::Record(6).dump(); },
         {401, 200, 403, 401, 401}},
        {"append own id to A", "POST", docA + "/arrayUnion", unionOf(json()), {401, 200, 200, 401, 401}},
        {"append another id to A",
         "POST",
         docA + "/arrayUnion",
         unionOf(json::array({"someoneElse"})),
         {401, 403, 403, 401, 401}},
        {"append own and another id",
         "POST",
         docA + "/arrayUnion",
         [&](const std::string& self) {
             return json({{"field", "ReferredFriends"}, {"values", {self, "someoneElse"}}}).dump();
         },
         {401, 403, 403, 401, 401}},
        {"append while changing Version",
         "POST",
         docA + "/arrayUnion",
         unionOf(json(), {{"Version", 999}}),
         {401, 403, 403, 401, 401}},
        {"append to another field",
         "POST",
         docA + "/arrayUnion",
         [](const std::string& self) {
             return json({{"field", "Inventory"}, {"values", {self}}}).dump();
         },
         {401, 403, 403, 401, 401}},
        {"delete A's document", "DELETE", docA, none, {401, 403, 403, 401, 401}},
        {"read the counter", "GET", counter, none, {401, 200, 200, 401, 401}},
        {"read the counter's count", "GET", counter + "/fields/count", none, {401, 200, 200, 401, 401}},
        {"write the counter",
         "PUT",
         counter,
         [](const std::string&) { return R"({"count":1000})"; },
         {401, 403, 403, 401, 401}},
        {"append to the counter", "POST", counter + "/arrayUnion", unionOf(json()), {401, 403, 403, 401, 401}},
        {"read a counter shard", "GET", counter + "/_counter_shards_/0", none, {401, 403, 403, 401, 401}},
        {"write a counter shard",
         "PUT",
         counter + "/_counter_shards_/0",
         [](const std::string&) { return R"({"count":1000})"; },
         {401, 403, 403, 401, 401}},
        {"write configuration as a document",
         "PUT",
         "/v1/documents/config/level_cloud_storing",
         [](const std::string&) { return R"({"value":"0"})"; },
         {401, 403, 403, 401, 401}},
        {"write configuration",
         "PUT",
         "/v1/config",
         [](const std::string&) { return R"({"values":{}})"; },
         {403, 403, 403, 403, 403}},
    };

    auto snapshot = [&] {
        json state;
        state["a"] = stack.Stored("users", a.uid).value_or("absent");
        state["b"] = stack.Stored("users", b.uid).value_or("absent");
        state["counter"] = stack.Counter("level_3_19").value_or(-1);
        state["config"] = stack.Stored("config", "level_cloud_storing").value_or("absent");
        stack.Store().Read([&](StoreTransaction& txn) { state["configList"] = txn.ListConfig().size(); });
        return state.dump();
    };

    for (const Case& c : cases) {
        for (int caller = 0; caller < kCallers; ++caller) {
            const std::string before = snapshot();
            const HttpReply reply = stack.Call(c.method, c.target, tokens[caller], c.body(uids[caller]));
            EXPECT_EQ(reply.status, c.expected[caller])
                << c.what << " as " << kCallerNames[caller] << ": " << reply.body;
            if (c.expected[caller] >= 400) {
                EXPECT_EQ(snapshot(), before) << c.what << " as " << kCallerNames[caller] << " changed something";
            }
        }
    }
    // The allowed appends are there, the refused ones are not.
    const json stored = json::parse(*stack.Stored("users", a.uid));
    EXPECT_EQ(stored["ReferredFriends"], json::array({a.uid, b.uid}));
    EXPECT_EQ(stack.Counter("level_3_19"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, AccessRules, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& store) { return store.param; });

TEST(Tokens, ForgedAlteredAndStaleTokensAreRefused) {
    TestStack stack;
    const test::Session a = stack.SignUp();
    const test::Session b = stack.SignUp();
    const std::string target = "/v1/documents/users/" + a.uid + "/fields/Version";
    ASSERT_EQ(stack.Call("PUT", "/v1/documents/users/" + a.uid, a.idToken, test::Record(1).dump()).status, 200);

    const std::string& good = a.idToken;
    const size_t dot1 = good.find('.');
    const size_t dot2 = good.rfind('.');
    const std::string header = good.substr(0, dot1);
    const std::string payload = good.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string signature = good.substr(dot2 + 1);
    auto b64 = [](const std::string& text) { return Crypto::Base64UrlEncode(text); };
    auto claims = [&](int64_t iat, int64_t exp, const std::string& sub = "") {
        TokenClaims c;
        c.subject = sub.empty() ? a.uid : sub;
        c.issuedAt = iat;
        c.expiresAt = exp;
        return c;
    };
    const int64_t now = test::Now();
    const std::string otherPayload = b64(
        json({{"iss", "plimsy-cloud"}, {"aud", "plimsy"}, {"sub", b.uid}, {"iat", now}, {"exp", now + 3600}}).dump());

    struct Case {
        const char* what;
        std::string authorization;
    };
    const Case cases[] = {
        {"alg none, no signature", "Bearer " + b64(R"({"alg":"none","typ":"JWT"})") + "." + payload + "."},
        {"alg none, old signature", "Bearer " + b64(R"({"alg":"none","typ":"JWT"})") + "." + payload + "." + signature},
        {"alg HS512 header", "Bearer " + b64(R"({"alg":"HS512","typ":"JWT"})") + "." + payload + "." + signature},
        {"header with spaces", "Bearer " + b64(R"({"alg": "HS256","typ":"JWT"})") + "." + payload + "." + signature},
        {"wrong key", "Bearer " + TokenSigner("another-key-0123456789abcdef0123456789abcdef", "plimsy-cloud", "plimsy")
                                      .Sign(claims(now, now + 3600))},
        {"wrong issuer",
         "Bearer " + TokenSigner(test::kTestKey, "someone-else", "plimsy").Sign(claims(now, now + 3600))},
        {"wrong audience",
         "Bearer " + TokenSigner(test::kTestKey, "plimsy-cloud", "other").Sign(claims(now, now + 3600))},
        {"expired", "Bearer " + stack.Signer().Sign(claims(now - 7200, now - 1))},
        {"issued far in the future", "Bearer " + stack.Signer().Sign(claims(now + 3600, now + 7200))},
        {"payload swapped for another player's", "Bearer " + header + "." + otherPayload + "." + signature},
        {"truncated signature", "Bearer " + good.substr(0, good.size() - 1)},
        {"signature removed", "Bearer " + good.substr(0, dot2 + 1)},
        {"two parts", "Bearer " + good.substr(0, dot2)},
        {"four parts", "Bearer " + good + "." + signature},
        {"padded signature", "Bearer " + good + "="},
        {"one bit flipped",
         "Bearer " + good.substr(0, dot2 + 1) + (signature[0] == 'A' ? "B" : "A") + signature.substr(1)},
        {"lower-case scheme", "bearer " + good},
        {"basic scheme", "Basic " + good},
        {"no scheme", good},
        {"empty bearer", "Bearer "},
        {"garbage", "Bearer ...."},
        {"oversized", "Bearer " + std::string(5000, 'a')},
    };
    for (const Case& c : cases) {
        test::HttpConnection connection(stack.Port());
        connection.Send("GET " + target +
                        " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: " + c.authorization + "\r\n\r\n");
        const HttpReply reply = connection.Read();
        EXPECT_EQ(reply.status, 401) << c.what << ": " << reply.body;
        if (reply.status == 401) {
            EXPECT_NE(reply.Header("www-authenticate"), "") << c.what;
        }
    }
    // Well signed, but for an account that does not exist (or no longer does).
    const std::string ghost = stack.Signer().Sign(claims(now, now + 3600, "noSuchAccount"));
    EXPECT_EQ(stack.Call("GET", "/v1/documents/users/noSuchAccount", ghost).status, 401);
    EXPECT_EQ(stack.Call("PUT", "/v1/documents/users/noSuchAccount", ghost, test::Record(1).dump()).status, 401);
    EXPECT_FALSE(stack.Stored("users", "noSuchAccount"));
    // The genuine token still works, so the refusals above were about the tokens.
    EXPECT_EQ(stack.Call("GET", target, good).status, 200);
}

TEST(Tokens, HmacMatchesTheStandardsTestVectors) {
    // RFC 4231, cases 1 and 6 (a key longer than the hash's block).
    EXPECT_EQ(Crypto::Hex(HmacKey(std::string(20, '\x0b')).Mac("Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Crypto::Hex(
                  HmacKey(std::string(131, '\xaa')).Mac("Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    EXPECT_EQ(Crypto::Hex(Crypto::HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

TEST(Tokens, Base64UrlDecodingIsStrict) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        {"", std::string()},          {"Zg", std::string("f")},         {"Zm8", std::string("fo")},
        {"Zm9v", std::string("foo")}, {"Zg==", std::nullopt},           {"Zh", std::nullopt},  // non-zero trailing bits
        {"Z", std::nullopt},          {"Zm9v+A", std::nullopt},         {"Zm9v/w", std::nullopt},
        {"Zm 9v", std::nullopt},      {"-_8", std::string("\xfb\xff")},
    };
    for (const Case& c : cases) EXPECT_EQ(Crypto::Base64UrlDecode(c.text), c.decoded) << c.text;
    for (const std::string& bytes : {std::string("\0\x01\xfe\xff", 4), std::string("any text at all")})
        EXPECT_EQ(Crypto::Base64UrlDecode(Crypto::Base64UrlEncode(bytes)), bytes);
}

}  // namespace
}  // namespace plimsy::cloud
