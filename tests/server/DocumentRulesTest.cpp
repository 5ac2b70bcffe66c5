// What the backend does with a player's record: the checks on a replace, referrals that are
// never lost, and the pack counters that count each account once per pack.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;
using test::Record;
using test::TestStack;

class DocumentRules : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        stack_ = std::make_unique<TestStack>(test::OnStore(GetParam()));
        if (!stack_->Available()) GTEST_SKIP() << test::kNoPostgres;
    }
    int Put(const test::Session& who, const json& record) {
        return stack_->Call("PUT", "/v1/documents/users/" + who.uid, who.idToken, record.dump()).status;
    }
    int Refer(const test::Session& who, const std::string& inviter) {
        return stack_
            ->Call("POST", "/v1/documents/users/" + inviter + "/arrayUnion", who.idToken,
                   json({{"field", "ReferredFriends"}, {"values", {who.uid}}}).dump())
            .status;
    }
    json StoredRecord(const test::Session& who) {
        const auto body = stack_->Stored("users", who.uid);
        return body ? json::parse(*body) : json();
    }
    std::unique_ptr<TestStack> stack_;
};

TEST_P(DocumentRules, OnlyWellFormedRecordsAreStored) {
    const test::Session a = stack_->SignUp();
    ASSERT_EQ(Put(a, Record(3)), 200);
    const std::string good = *stack_->Stored("users", a.uid);
    const char* refused[] = {
        R"({})",
        R"({"Version":"5"})",
        R"({"Version":-1})",
        R"({"Version":1.5})",
        R"({"Version":1e3})",
        R"({"Version":true})",
        R"({"Version":null})",
        R"({"Version":2147483648})",
        R"({"Version":18446744073709551616})",
        R"([{"Version":1}])",
        R"("Version")",
        R"(7)",
        R"({"Version":1,"ReferredFriends":"abc"})",
        R"({"Version":1,"ReferredFriends":[1]})",
        R"({"Version":1,"ReferredFriends":[null]})",
        R"({"Version":1,"CoreGameState":[]})",
        R"({"Version":1,"CoreGameState":{"PackId":"4"}})",
        R"({"Version":1,"CoreGameState":{"PackId":4.5}})",
        R"({"Version":1,"CoreGameState":{"CompletedLevels":[]}})",
        R"({"Version":1,"CoreGameState":{"CompletedLevels":{"3":[]}}})",
        R"({"Version":1,"CoreGameState":{"CompletedLevels":{"3":{"levels":"1,2"}}}})",
        R"({"Version":1,"CoreGameState":{"CompletedLevels":{"3":{"levels":[1,"2"]}}}})",
        // What the backend reads must be what the game reads: no second copy of those keys.
        R"({"Version":1,"Version":2})",
        R"({"Version":1,"ReferredFriends":[],"ReferredFriends":["x"]})",
        R"({"Version":1,"CoreGameState":{"PackId":1,"PackId":9}})",
    };
    for (const char* body : refused) {
        const auto reply = stack_->Call("PUT", "/v1/documents/users/" + a.uid, a.idToken, body);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_EQ(reply.Json().value("error", ""), "invalid-argument") << body;
    }
    EXPECT_EQ(*stack_->Stored("users", a.uid), good);
    // The edges of what is allowed, and fields the backend does not read are the game's business.
    for (const char* body : {R"({"Version":0})", R"({"Version":2147483647,"Anything":{"goes":[1,"x",null]}})",
                             R"({"Version":5,"Offers":{"a":{"purchased":1},"a":{"purchased":2}}})",
                             R"({"Version":4,"ReferredFriends":null,"CoreGameState":null})"})
        EXPECT_EQ(stack_->Call("PUT", "/v1/documents/users/" + a.uid, a.idToken, body).status, 200) << body;
}

TEST_P(DocumentRules, ReplacingKeepsReferralsAppendedMeanwhile) {
    const test::Session inviter = stack_->SignUp();
    const test::Session first = stack_->SignUp();
    const test::Session second = stack_->SignUp();
    ASSERT_EQ(Put(inviter, Record(1)), 200);
    ASSERT_EQ(Refer(first, inviter.uid), 200);
    // The inviter's device took the cloud list at start-up: it knows `first` only.
    ASSERT_EQ(Refer(second, inviter.uid), 200);
    ASSERT_EQ(Put(inviter, Record(2, 0, json::object(), {first.uid, first.uid})), 200);
    EXPECT_EQ(StoredRecord(inviter)["ReferredFriends"], json::array({first.uid, first.uid, second.uid}));
    // A device that never saw the list does not wipe it either.
    ASSERT_EQ(Put(inviter, Record(3)), 200);
    EXPECT_EQ(StoredRecord(inviter)["ReferredFriends"], json::array({first.uid, second.uid}));
    EXPECT_EQ(StoredRecord(inviter)["Version"], 3);
    // The owner reads back what is stored.
    const auto reply = stack_->Call("GET", "/v1/documents/users/" + inviter.uid, inviter.idToken);
    EXPECT_EQ(reply.Json()["ReferredFriends"], json::array({first.uid, second.uid}));
}

TEST_P(DocumentRules, FieldsAreFoundHoweverTheRecordIsWritten) {
    const test::Session owner = stack_->SignUp();
    const test::Session friendOf = stack_->SignUp();
    const std::string target = "/v1/documents/users/" + owner.uid;
    struct Case {
        const char* body;
        int version;
    };
    const Case cases[] = {
        {"{\n  \"x\": {\"Version\": 9},\n  \"Version\" : 7 ,\n  \"ReferredFriends\" : [ \"a\" ]\n}", 7},
        {R"({"note":"\"Version\":5,","Version":3,"ReferredFriends":["a"]})", 3},
        {R"({"Vers\u0069on":4,"Referred\u0046riends":["a"]})", 4},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(stack_->Call("PUT", target, owner.idToken, c.body).status, 200) << c.body;
        EXPECT_EQ(stack_->Call("GET", target + "/fields/Version", owner.idToken).Json()["value"], c.version) << c.body;
        // A referral made now survives the owner's next save of the same text.
        ASSERT_EQ(Refer(friendOf, owner.uid), 200);
        ASSERT_EQ(stack_->Call("PUT", target, owner.idToken, c.body).status, 200);
        const json friends = StoredRecord(owner)["ReferredFriends"];
        EXPECT_EQ(friends, json::array({"a", friendOf.uid})) << c.body;
    }
    EXPECT_EQ(stack_->Call("GET", target + "/fields/ReferredFriends", owner.idToken).status, 400);
    EXPECT_EQ(stack_->Call("GET", target + "/fields/Missing", owner.idToken).status, 404);
}

TEST_P(DocumentRules, AnAppendMakesTheInvitersDocumentAndAddsEachIdOnce) {
    const test::Session inviter = stack_->SignUp();
    const test::Session friendOf = stack_->SignUp();
    EXPECT_FALSE(stack_->Stored("users", inviter.uid));
    EXPECT_EQ(Refer(friendOf, inviter.uid), 200);
    EXPECT_EQ(Refer(friendOf, inviter.uid), 200);
    EXPECT_EQ(StoredRecord(inviter), json({{"ReferredFriends", {friendOf.uid}}}));
    // No document is made for an id that is no account.
    EXPECT_EQ(Refer(friendOf, "noSuchAccount"), 404);
    EXPECT_FALSE(stack_->Stored("users", "noSuchAccount"));
}

TEST_P(DocumentRules, ConcurrentAppendsAndReplacesLoseNoReferral) {
    const test::Session inviter = stack_->SignUp();
    ASSERT_EQ(Put(inviter, Record(1)), 200);
    constexpr int kFriends = 24;
    std::vector<test::Session> friends;
    for (int i = 0; i < kFriends; ++i) friends.push_back(stack_->SignUp());
    std::atomic<bool> appending{true};
    std::thread owner([&] {
        // The owner keeps saving a record that lists none of them.
        for (int version = 2; appending; ++version) EXPECT_EQ(Put(inviter, Record(version)), 200);
    });
    std::vector<std::thread> appenders;
    for (int i = 0; i < kFriends; ++i)
        appenders.emplace_back([&, i] { EXPECT_EQ(Refer(friends[i], inviter.uid), 200); });
    for (auto& t : appenders) t.join();
    appending = false;
    owner.join();
    const json stored = StoredRecord(inviter)["ReferredFriends"];
    for (const auto& f : friends) EXPECT_NE(std::find(stored.begin(), stored.end(), f.uid), stored.end()) << f.uid;
    EXPECT_EQ(stored.size(), static_cast<size_t>(kFriends));
}

TEST_P(DocumentRules, PackCountersCountEachAccountOncePerFinishedPack) {
    stack_->SetPack(3, 20);
    stack_->SetPack(4, 10);
    const test::Session a = stack_->SignUp();
    const test::Session b = stack_->SignUp();
    struct Step {
        const test::Session* who;
        json record;
        std::optional<int64_t> pack3;
        std::optional<int64_t> pack4;
    };
    json both = test::Completed(3, 20);
    both.update(test::Completed(4, 10));
    const Step steps[] = {
        // Still in pack 3 with all its places used: the last level is in play, not finished.
        {&a, Record(1, 3, test::Completed(3, 20)), std::nullopt, std::nullopt},
        // Moved on, but the record lists fewer levels than the pack has: not counted.
        {&a, Record(2, 4, test::Completed(3, 19)), std::nullopt, std::nullopt},
        {&a, Record(3, 4, test::Completed(3, 20)), 1, std::nullopt},
        {&a, Record(4, 4, test::Completed(3, 20)), 1, std::nullopt},
        // Going back (an older record picked in a merge) and forward again counts nothing new.
        {&a, Record(5, 3, test::Completed(3, 20)), 1, std::nullopt},
        {&a, Record(6, 4, test::Completed(3, 25)), 1, std::nullopt},
        {&b, Record(1, 4, test::Completed(3, 20)), 2, std::nullopt},
        {&a, Record(7, 5, both), 2, 1},
        // Packs missing from the table count nothing, however far the record claims to be.
        {&b, Record(2, 1000000, test::Completed(9, 500)), 2, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_EQ(Put(*steps[i].who, steps[i].record), 200) << i;
        EXPECT_EQ(stack_->Counter("level_3_19"), steps[i].pack3) << "step " << i;
        EXPECT_EQ(stack_->Counter("level_4_9"), steps[i].pack4) << "step " << i;
    }
    const auto document = stack_->Call("GET", "/v1/documents/level_counters/level_3_19", b.idToken);
    EXPECT_EQ(document.status, 200);
    EXPECT_EQ(document.Json(), json({{"count", 2}}));
    const auto field = stack_->Call("GET", "/v1/documents/level_counters/level_3_19/fields/count", b.idToken);
    EXPECT_EQ(field.Json(), json({{"value", 2}}));
    EXPECT_EQ(stack_->Call("GET", "/v1/documents/level_counters/level_9_499", b.idToken).status, 404);
}

TEST_P(DocumentRules, ConcurrentSavesCountAnAccountOnce) {
    stack_->SetPack(0, 10);
    constexpr int kPlayers = 6;
    constexpr int kSaves = 8;
    std::vector<test::Session> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(stack_->SignUp());
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p)
        for (int s = 0; s < kSaves; ++s)
            threads.emplace_back(
                [&, p, s] { EXPECT_EQ(Put(players[p], Record(s + 1, 1, test::Completed(0, 10))), 200); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(stack_->Counter("level_0_9"), kPlayers);
}

INSTANTIATE_TEST_SUITE_P(Stores, DocumentRules, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& store) { return store.param; });

TEST(DocumentLimitsTest, ReferralListsStayWithinTheirCap) {
    test::StackSettings settings;
    settings.limits.maxReferredFriends = 3;
    TestStack stack(settings);
    const test::Session inviter = stack.SignUp();
    auto refer = [&](const test::Session& who) {
        return stack
            .Call("POST", "/v1/documents/users/" + inviter.uid + "/arrayUnion", who.idToken,
                  json({{"field", "ReferredFriends"}, {"values", {who.uid}}}).dump())
            .status;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(refer(stack.SignUp()), 200);
    EXPECT_EQ(refer(stack.SignUp()), 409);
    EXPECT_EQ(json::parse(*stack.Stored("users", inviter.uid))["ReferredFriends"].size(), 3u);
    // The owner cannot push the list past the cap either.
    EXPECT_EQ(stack
                  .Call("PUT", "/v1/documents/users/" + inviter.uid, inviter.idToken,
                        Record(1, 0, json::object(), {"w", "x", "y", "z"}).dump())
                  .status,
              400);
}

}  // namespace
}  // namespace plimsy::cloud
