// The pack counter's document and reads, and the local dynamic link and test push messaging
// services the game runs on without a device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "state/ServerCode/Counter.h"
#include "StateTestSupport.h"
#include "services/local/LocalDynamicLinks.h"
#include "services/local/TestPushMessaging.h"

namespace plimsy {
namespace {

// Answers one prepared read: a snapshot, or none for a failed read.
class OneDocument final : public IDocumentDatabase {
public:
    std::optional<DocumentSnapshot> answer;
    DocumentReference asked;
    void GetDocument(const DocumentReference& doc, ReadDone done) override {
        asked = doc;
        done(answer, answer ? "" : "offline");
    }
};

TEST(Counter, PackDocumentIsNamedByPackAndLastLevelIndex) {
    const DocumentReference doc = Counter::PackDocument(3, 20);
    EXPECT_EQ(doc.collection, "level_counters");
    EXPECT_EQ(doc.id, "level_3_19");
    const Counter counter(doc, "count", nullptr);
    EXPECT_TRUE(std::regex_match(counter.ShardId(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_NE(counter.ShardId(), Counter(doc, "count", nullptr).ShardId());
}

TEST(Counter, SnapshotReadsTheCountZeroWhenAbsentAndFailsWithTheRead) {
    struct Case {
        const char* name;
        std::optional<DocumentSnapshot> answer;
        std::optional<int64_t> expected;
    };
    const std::vector<Case> cases = {
        {"counted", DocumentSnapshot{true, {{"count", 1}}}, 1},
        {"no document", DocumentSnapshot{false, {}}, 0},
        {"document without the field", DocumentSnapshot{true, {{"other", 5}}}, 0},
        {"failed read", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = std::make_shared<OneDocument>();
        db->answer = c.answer;
        const DocumentReference doc = Counter::PackDocument(4, 12);
        const Counter counter(doc, "count", db);
        bool answered = false;
        std::optional<int64_t> got;
        counter.OnSnapShot(doc, [&](std::optional<int64_t> count) {
            answered = true;
            got = count;
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(db->asked.id, "level_4_11");
    }
    bool failed = false;
    Counter(Counter::PackDocument(1, 1), "count", nullptr).OnSnapShot(Counter::PackDocument(1, 1), [&](auto count) {
        failed = !count;
    });
    EXPECT_TRUE(failed);
}

TEST(LocalDynamicLinks, LaunchLinkWaitsForTheFirstListenerAndLaterLinksGoToEveryone) {
    LocalDynamicLinks links;
    links.Receive("https://x/?invitedby=a");
    std::vector<std::string> heard;
    Connection c = links.SubscribeDynamicLink([&](const std::string& url) { heard.push_back(url); });
    links.Receive("https://x/?invitedby=b");
    EXPECT_EQ(heard, (std::vector<std::string>{"https://x/?invitedby=a", "https://x/?invitedby=b"}));

    ShortLinkResult made;
    DynamicLinkComponents components;
    components.link = "https://x/?invitedby=a";
    links.GetShortLink(components, [&](const ShortLinkResult& r) { made = r; });
    EXPECT_EQ(made.outcome, ShortLinkOutcome::Created);
    EXPECT_EQ(made.url, "https://x/?invitedby=a");
    links.GetShortLink({}, [&](const ShortLinkResult& r) { made = r; });
    EXPECT_EQ(made.outcome, ShortLinkOutcome::Failed);
}

TEST(TestPushMessaging, TokenSurvivesARestartAndInboxFilesBecomeMessages) {
    test::ScratchFolder folder;
    const std::string dir = folder.Path().string();
    std::string token;
    {
        TestPushMessaging push(dir);
        Connection c = push.SubscribeTokenReceived([&](const std::string& t) { token = t; });
        EXPECT_FALSE(token.empty());
    }
    TestPushMessaging again(dir);
    EXPECT_EQ(again.Token(), token);

    std::vector<PushMessage> got;
    Connection c = again.SubscribeMessageReceived([&](const PushMessage& m) { got.push_back(m); });
    const auto inbox = folder.Path() / TestPushMessaging::kInboxFolder;
    std::filesystem::create_directories(inbox);
    std::ofstream(inbox / "1.json") << R"({"from": "ops", "messageId": "m1", "data": {"k": "v"}})";
    std::ofstream(inbox / "2.json") << R"({"from": 7})";
    EXPECT_EQ(again.PollInbox(), 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "ops");
    EXPECT_EQ(got[0].messageId, "m1");
    EXPECT_EQ(got[0].data.at("k"), "v");
    EXPECT_FALSE(std::filesystem::exists(inbox / "1.json"));
    EXPECT_TRUE(std::filesystem::exists(inbox / "2.json.bad"));
    EXPECT_EQ(again.PollInbox(), 0);
}

}  // namespace
}  // namespace plimsy
