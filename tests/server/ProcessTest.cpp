// The real plimsy-cloud program: its operator commands, a graceful stop on SIGTERM, and no
// acknowledged write lost when it is killed outright in the middle of a write storm.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "ServerTestSupport.h"

namespace plimsy::cloud {
namespace {

using nlohmann::json;
using test::HttpConnection;
using test::HttpReply;

using test::Process;

int RunCli(const std::vector<std::string>& args, std::string* out = nullptr) {
    Process process(args, true);
    const int code = process.Wait();
    if (out) *out = process.Out();
    return code;
}

HttpReply Call(int port, const std::string& method, const std::string& target, const std::string& token = "",
               const std::string& body = "") {
    HttpConnection connection(port);
    connection.Send(test::RequestText(method, target, token, body));
    return connection.Read();
}

std::vector<std::string> ServeArgs(const std::string& data) {
    return {"serve", "--port",
            "0",     "--data",
            data,    "--rate-per-address",
            "0",     "--rate-per-account",
            "0",     "--signups-per-hour",
            "0",     "--log-level",
            "info"};
}

TEST(Program, OperatorCommandsEditTheStoreTheServerReads) {
    test::ScratchFolder folder;
    const std::string data = (folder.Path() / "data").string();
    std::string out;
    EXPECT_EQ(RunCli({"--help"}, &out), 0);
    EXPECT_NE(out.find("serve"), std::string::npos);
    EXPECT_NE(RunCli({"config", "get", "x"}), 0);  // no store named
    EXPECT_EQ(RunCli({"config", "set", "level_cloud_storing", "5", "--data", data}), 0);
    EXPECT_EQ(RunCli({"config", "set", "invite_friend_referrer_amount", "500", "--data", data}), 0);
    EXPECT_EQ(RunCli({"config", "set", "bad key", "1", "--data", data}), 1);
    EXPECT_EQ(RunCli({"config", "get", "level_cloud_storing", "--data", data}, &out), 0);
    EXPECT_EQ(out, "5\n");
    EXPECT_EQ(RunCli({"config", "get", "missing", "--data", data}), 1);
    EXPECT_EQ(RunCli({"config", "list", "--data", data}, &out), 0);
    EXPECT_EQ(out, "invite_friend_referrer_amount\t500\nlevel_cloud_storing\t5\n");
    EXPECT_EQ(RunCli({"packs", "set", "3", "20", "--data", data}), 0);
    EXPECT_NE(RunCli({"packs", "set", "3", "0", "--data", data}), 0);
    EXPECT_EQ(RunCli({"packs", "list", "--data", data}, &out), 0);
    EXPECT_EQ(out, "3\t20\tlevel_3_19\n");

    Process server(ServeArgs(data));
    const int port = server.Port();
    ASSERT_GT(port, 0) << server.Err();
    EXPECT_EQ(Call(port, "GET", "/v1/config").Json()["values"]["level_cloud_storing"], "5");
    // Changes reach the running server at once.
    EXPECT_EQ(RunCli({"config", "unset", "level_cloud_storing", "--data", data}), 0);
    EXPECT_FALSE(Call(port, "GET", "/v1/config").Json()["values"].contains("level_cloud_storing"));
}

TEST(Program, SigtermStopsGracefully) {
    test::ScratchFolder folder;
    Process server(ServeArgs((folder.Path() / "data").string()));
    const int port = server.Port();
    ASSERT_GT(port, 0) << server.Err();
    HttpConnection idle(port);  // a keep-alive connection with no request must not hold the stop
    idle.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(idle.Read().status, 200);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_NE(server.Err().find("\"stopped\""), std::string::npos) << server.Err();
}

TEST(Program, ListeningAddressIsLoggedAtEveryLevel) {
    for (const char* level : {"debug", "info", "warning", "error"}) {
        test::ScratchFolder folder;
        std::vector<std::string> args = ServeArgs((folder.Path() / "data").string());
        args.back() = level;
        Process server(args);
        const int port = server.Port();
        ASSERT_GT(port, 0) << level << ": " << server.Err();
        EXPECT_EQ(Call(port, "GET", "/healthz").status, 200) << level;
    }
}

TEST(Program, StoreAndKeyFilesAreTheServiceUsersAloneInAnOpenFolder) {
    test::ScratchFolder folder;
    const std::filesystem::path data = folder.Path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
    const mode_t umaskBefore = ::umask(022);
    {
        Process server(ServeArgs(data.string()));
        ::umask(umaskBefore);
        const int port = server.Port();
        ASSERT_GT(port, 0) << server.Err();
        // A write, so the write-ahead log and its index exist while we look.
        ASSERT_EQ(Call(port, "POST", "/v1/auth/signUp").status, 200);
        for (const char* name :
             {"plimsy-cloud.sqlite3", "plimsy-cloud.sqlite3-wal", "plimsy-cloud.sqlite3-shm", "token-key"}) {
            struct stat info {};
            ASSERT_EQ(::stat((data / name).c_str(), &info), 0) << name;
            EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        }
    }
    // A database left readable by others is tightened when the store opens it.
    ASSERT_EQ(::chmod((data / "plimsy-cloud.sqlite3").c_str(), 0644), 0);
    EXPECT_EQ(RunCli({"config", "list", "--data", data.string()}), 0);
    struct stat info {};
    ASSERT_EQ(::stat((data / "plimsy-cloud.sqlite3").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Program, KillDuringAWriteStormLosesNoAcknowledgedWrite) {
    test::ScratchFolder folder;
    const std::string data = (folder.Path() / "data").string();
    auto server = std::make_unique<Process>(ServeArgs(data));
    const int port = server->Port();
    ASSERT_GT(port, 0) << server->Err();

    constexpr int kPlayers = 12;
    std::vector<test::Session> players;
    for (int i = 0; i < kPlayers; ++i) {
        const json reply = Call(port, "POST", "/v1/auth/signUp").Json();
        players.push_back({reply["uid"], reply["idToken"], reply["refreshToken"]});
    }
    std::vector<std::atomic<int>> acknowledged(kPlayers);
    std::atomic<int> total{0};
    std::mutex mutex;
    std::vector<std::pair<test::Session, int>> referrals;  // acknowledged new account → inviter

    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        // Each player saves again and again on one connection, listing no referrals.
        threads.emplace_back([&, i] {
            HttpConnection connection(port);
            for (int version = 1; version < 1000000; ++version) {
                const std::string target = "/v1/documents/users/" + players[i].uid;
                std::string request = test::RequestText("PUT", target, players[i].idToken,
                                                        test::Record(version).dump());
                request.replace(request.find("Connection: close\r\n"), 19, "");
                if (!connection.Send(request) || connection.Read().status != 200) return;
                acknowledged[i] = version;
                ++total;
            }
        });
    }
    for (int t = 0; t < 4; ++t) {
        // New players arrive through invitations while the saves go on.
        threads.emplace_back([&, t] {
            for (int k = 0; k < 1000000; ++k) {
                const HttpReply signUp = Call(port, "POST", "/v1/auth/signUp");
                if (signUp.status != 200) return;
                const json reply = signUp.Json();
                const test::Session newcomer{reply["uid"], reply["idToken"], reply["refreshToken"]};
                const int inviter = (k * 4 + t) % kPlayers;
                const HttpReply referred =
                    Call(port, "POST", "/v1/documents/users/" + players[inviter].uid + "/arrayUnion", newcomer.idToken,
                         json({{"field", "ReferredFriends"}, {"values", {newcomer.uid}}}).dump());
                if (referred.status != 200) return;
                std::lock_guard lock(mutex);
                referrals.emplace_back(newcomer, inviter);
                ++total;
            }
        });
    }
    // Let the storm run for a good number of acknowledged writes, then kill without warning.
    for (int i = 0; i < 600000 && total < 3000; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    server->Signal(SIGKILL);
    EXPECT_EQ(server->Wait(), 128 + SIGKILL);
    for (auto& t : threads) t.join();
    ASSERT_GE(total.load(), 3000);

    server = std::make_unique<Process>(ServeArgs(data));
    const int restarted = server->Port();
    ASSERT_GT(restarted, 0) << server->Err();
    for (int i = 0; i < kPlayers; ++i) {
        const HttpReply reply = Call(restarted, "GET", "/v1/documents/users/" + players[i].uid, players[i].idToken);
        ASSERT_EQ(reply.status, 200) << i;
        const json record = reply.Json();
        EXPECT_GE(record["Version"].get<int>(), acknowledged[i].load()) << "player " << i;
        for (const auto& [newcomer, inviter] : referrals) {
            if (inviter != i) continue;
            const json& friends = record["ReferredFriends"];
            EXPECT_NE(std::find(friends.begin(), friends.end(), newcomer.uid), friends.end())
                << "referral of " << newcomer.uid << " to player " << i << " lost";
        }
    }
    for (const auto& [newcomer, inviter] : referrals)
        EXPECT_EQ(Call(restarted, "GET", "/v1/auth/account", newcomer.idToken).status, 200) << newcomer.uid;
}

}  // namespace
}  // namespace plimsy::cloud
