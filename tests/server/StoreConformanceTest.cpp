// The storage interface's contract, run against every store: SQLite always, PostgreSQL when a
// server is configured (PLIMSY_TEST_PG_URL).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"

namespace plimsy::cloud {
namespace {

using test::kNoPostgres;
using test::PostgresUrl;

struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};

class StoreConformance : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            if (PostgresUrl().empty()) GTEST_SKIP() << kNoPostgres;
            schema_ = "plimsy_test_" + test::RandomLowercase(10);
        }
        store_ = Open();
    }
    void TearDown() override {
        store_.reset();
        if (!schema_.empty()) PostgresStore::DropSchema(PostgresUrl(), schema_);
    }
    std::unique_ptr<CloudStore> Open() {
        StoreOptions options;
        if (GetParam() == "postgresql") {
            options.databaseUrl = PostgresUrl();
            options.schema = schema_;
        } else {
            options.dataDir = (folder_.Path() / "data").string();
        }
        return OpenStore(options);
    }
    std::optional<std::string> Get(const std::string& collection, const std::string& id) {
        std::optional<std::string> body;
        store_->Read([&](StoreTransaction& txn) { body = txn.GetDocument(collection, id); });
        return body;
    }

    test::ScratchFolder folder_;
    std::string schema_;
    std::unique_ptr<CloudStore> store_;
};

TEST_P(StoreConformance, DocumentsAreKeptPerCollectionAndReplacedWhole) {
    EXPECT_FALSE(Get("users", "a"));
    store_->Write([](StoreTransaction& txn) {
        txn.PutDocument("users", "a", R"({"Version":1})");
        txn.PutDocument("level_counters", "a", R"({"other":true})");
    });
    store_->Write([](StoreTransaction& txn) { txn.PutDocument("users", "a", R"({"Version":2})"); });
    EXPECT_EQ(Get("users", "a"), R"({"Version":2})");
    EXPECT_EQ(Get("level_counters", "a"), R"({"other":true})");
    EXPECT_FALSE(Get("users", "b"));
}

TEST_P(StoreConformance, CountersSumTheirShardsAndCountEachAccountOnce) {
    std::optional<int64_t> before, after;
    bool first = false, second = false, other = false;
    std::vector<std::string> counted;
    store_->Write([&](StoreTransaction& txn) {
        before = txn.SumCounter("level_3_19");
        txn.AddToCounterShard("level_3_19", 0, 1);
        txn.AddToCounterShard("level_3_19", 7, 2);
        txn.AddToCounterShard("level_3_19", 0, 1);
        txn.AddToCounterShard("level_4_9", 1, 5);
        first = txn.MarkCounted("level_3_19", "alice");
        second = txn.MarkCounted("level_3_19", "alice");
        other = txn.MarkCounted("level_3_19", "bob");
        txn.MarkCounted("level_4_9", "alice");
    });
    store_->Read([&](StoreTransaction& txn) {
        after = txn.SumCounter("level_3_19");
        counted = txn.CountersOf("alice");
    });
    EXPECT_FALSE(before);
    EXPECT_EQ(after, 4);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(other);
    EXPECT_EQ(counted, (std::vector<std::string>{"level_3_19", "level_4_9"}));
}

TEST_P(StoreConformance, AccountsIdentitiesAndRefreshTokensGoTogether) {
    store_->Write([](StoreTransaction& txn) {
        txn.PutAccount({"acct1", 1234, "Ann"});
        txn.PutIdentity({"google", "sub-1", "acct1", "ann@example.com", "Ann G"});
        txn.PutIdentity({"apple", "sub-2", "acct1", "ann@example.com", ""});
        txn.PutRefreshToken("digest-1", "acct1", 99);
        txn.PutDocument("users", "acct1", "{}");
    });
    store_->Read([](StoreTransaction& txn) {
        const auto account = txn.GetAccount("acct1");
        ASSERT_TRUE(account);
        EXPECT_EQ(account->createdMs, 1234);
        EXPECT_EQ(account->displayName, "Ann");
        const auto identity = txn.FindIdentity("google", "sub-1");
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->accountId, "acct1");
        EXPECT_EQ(identity->email, "ann@example.com");
        EXPECT_FALSE(txn.FindIdentity("google", "sub-2"));
        ASSERT_EQ(txn.IdentitiesOf("acct1").size(), 2u);
        EXPECT_EQ(txn.IdentitiesOf("acct1")[0].providerId, "apple");
        EXPECT_EQ(txn.RefreshTokenOwner("digest-1"), "acct1");
    });
    bool removed = false, removedAgain = true;
    store_->Write([&](StoreTransaction& txn) {
        removed = txn.DeleteIdentity("acct1", "apple");
        removedAgain = txn.DeleteIdentity("acct1", "apple");
    });
    EXPECT_TRUE(removed);
    EXPECT_FALSE(removedAgain);
    store_->Write([](StoreTransaction& txn) { txn.DeleteAccount("acct1"); });
    store_->Read([](StoreTransaction& txn) {
        EXPECT_FALSE(txn.GetAccount("acct1"));
        EXPECT_FALSE(txn.FindIdentity("google", "sub-1"));
        EXPECT_FALSE(txn.RefreshTokenOwner("digest-1"));
        EXPECT_TRUE(txn.GetDocument("users", "acct1"));  // records are never deleted
    });
}

TEST_P(StoreConformance, ConfigurationAndPackTable) {
    store_->Write([](StoreTransaction& txn) {
        txn.SetConfig("level_cloud_storing", "5");
        txn.SetConfig("counter_display_deactivated", "false");
        txn.SetConfig("level_cloud_storing", "7");
        txn.SetPack(3, 20);
        txn.SetPack(1, 10);
        txn.SetPack(3, 21);
    });
    bool unset = false, unsetMissing = true;
    store_->Write([&](StoreTransaction& txn) {
        unset = txn.UnsetConfig("counter_display_deactivated");
        unsetMissing = txn.UnsetConfig("nothing");
    });
    store_->Read([](StoreTransaction& txn) {
        EXPECT_EQ(txn.GetConfig("level_cloud_storing"), "7");
        EXPECT_FALSE(txn.GetConfig("counter_display_deactivated"));
        EXPECT_EQ(txn.ListConfig(), (std::vector<std::pair<std::string, std::string>>{{"level_cloud_storing", "7"}}));
        EXPECT_EQ(txn.ListPacks(), (std::vector<std::pair<int, int>>{{1, 10}, {3, 21}}));
    });
    EXPECT_TRUE(unset);
    EXPECT_FALSE(unsetMissing);
}

TEST_P(StoreConformance, WorkThatThrowsLeavesNothingAndOthersStillCommit) {
    // Many writers at once, so SQLite's shared commits include failing work among good work.
    constexpr int kWriters = 32;
    std::vector<std::thread> threads;
    std::atomic<int> thrown{0};
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            try {
                store_->Write([i](StoreTransaction& txn) {
                    txn.PutDocument("users", "doc" + std::to_string(i), "{}");
                    txn.AddToCounterShard("c", 0, 1);
                    if (i % 2) throw Boom();
                });
            } catch (const Boom&) {
                ++thrown;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(thrown, kWriters / 2);
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(Get("users", "doc" + std::to_string(i)).has_value(), i % 2 == 0) << i;
    std::optional<int64_t> count;
    store_->Read([&](StoreTransaction& txn) { count = txn.SumCounter("c"); });
    EXPECT_EQ(count, kWriters / 2);
}

TEST_P(StoreConformance, ReadTransactionsRefuseWrites) {
    EXPECT_THROW(store_->Read([](StoreTransaction& txn) { txn.PutDocument("users", "x", "{}"); }), StoreError);
    EXPECT_FALSE(Get("users", "x"));
}

TEST_P(StoreConformance, LockedReadModifyWriteLosesNoUpdate) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int r = 0; r < kRounds; ++r) {
                store_->Write([](StoreTransaction& txn) {
                    txn.LockDocument("users", "shared");
                    const auto body = txn.GetDocument("users", "shared");
                    const int value = body ? std::stoi(*body) : 0;
                    txn.PutDocument("users", "shared", std::to_string(value + 1));
                });
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(Get("users", "shared"), std::to_string(kThreads * kRounds));
}

TEST_P(StoreConformance, DataSurvivesReopening) {
    store_->Write([](StoreTransaction& txn) {
        txn.PutDocument("users", "kept", R"({"Version":9})");
        txn.SetConfig("k", "v");
    });
    store_.reset();
    store_ = Open();
    EXPECT_EQ(Get("users", "kept"), R"({"Version":9})");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreConformance, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& store) { return store.param; });

}  // namespace
}  // namespace plimsy::cloud
