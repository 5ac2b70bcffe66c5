// Two players and an operator against one plimsy-cloud on a loopback port: A starts, B opens
// A's invitation link on a brand-new account and claims the welcome reward, A starts again and
// finds B among its friends with a reward to claim. The reward amounts are set by the operator
// with `plimsy-cloud config set`, so the claim popups showing them proves the games read the
// server's configuration. A also opens its own link, which must change nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs a program to its end; its output goes to log. Returns the exit code (-1: no exit).
int RunProgram(const std::vector<std::string>& args, const fs::path& log, const fs::path& workDir) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(126);
        FILE* out = freopen(log.c_str(), "w", stdout);
        if (!out || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(126);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CloudServer {
public:
    explicit CloudServer(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir_);
        log_ = dir_ / "server.log";
        pid_ = fork();
        if (pid_ == 0) {
            FILE* err = freopen(log_.c_str(), "w", stderr);
            if (!err) _exit(126);
            const std::string data = (dir_ / "data").string();
            execl(PLIMSY_CLOUD_EXE, PLIMSY_CLOUD_EXE, "serve", "--data", data.c_str(), "--bind", "127.0.0.1",
                  "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The server logs its port once it listens.
        for (int i = 0; i < 300 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::istringstream lines(ReadFile(log_));
            for (std::string line; std::getline(lines, line);) {
                const auto json = nlohmann::json::parse(line, nullptr, false);
                if (json.is_object() && json.value("event", "") == "listening") port_ = json.value("port", 0);
            }
        }
    }
    ~CloudServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Operator(const std::vector<std::string>& command) const {
        std::vector<std::string> args = {PLIMSY_CLOUD_EXE};
        args.insert(args.end(), command.begin(), command.end());
        args.push_back("--data");
        args.push_back((dir_ / "data").string());
        return RunProgram(args, dir_ / "operator.log", dir_);
    }
    std::string Log() const { return ReadFile(log_); }

private:
    fs::path dir_, log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

class CloudInviteSession : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::path(PLIMSY_E2E_WORK) / "sessions" / "cloud_invite";
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // Plays a script in a player's folder against the server; the session's output on failure.
    void Play(const CloudServer& server, const std::string& player, const std::string& name, const std::string& script,
              const std::vector<std::string>& extra = {}) {
        const fs::path scriptPath = work_ / (name + ".txt");
        WriteFile(scriptPath, script);
        std::vector<std::string> args = {PLIMSY_GAME_EXE, "--headless",     "--fast",
                                         "--user-dir",    (work_ / player).string(), "--cloud",
                                         server.Url(),    "--script",       scriptPath.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const fs::path log = work_ / (name + ".log");
        const int code = RunProgram(args, log, work_);
        ASSERT_EQ(code, 0) << name << ":\n" << ReadFile(log);
    }

    std::string UserId(const std::string& player) {
        const auto json = nlohmann::json::parse(ReadFile(work_ / player / "cloud-session.json"), nullptr, false);
        return json.is_object() ? json.value("uid", "") : "";
    }

    fs::path work_;
};

// Accepts the terms on a first start and waits on the main scene.
const std::string kFirstStart =
    "expect-popup GDPRPopup within 30\n"
    "wait 1\n"
    "tap 375 897\n"
    "expect-scene MainScene within 10\n";

// The claim popup's button, once the popup has come in.
const std::string kClaim =
    "wait 1\n"
    "tap 375 927\n";

TEST_F(CloudInviteSession, FriendJoinsThroughTheLinkAndBothClaimTheOperatorsAmounts) {
    CloudServer server(work_ / "server");
    ASSERT_NE(server.Port(), 0) << server.Log();
    ASSERT_EQ(server.Operator({"config", "set", "invite_friend_receiver_amount", "450"}), 0);
    ASSERT_EQ(server.Operator({"config", "set", "invite_friend_referrer_amount", "650"}), 0);

    ASSERT_NO_FATAL_FAILURE(Play(server, "A", "a_first", kFirstStart + "wait 2\nexpect-no-popup\nquit\n"));
    const std::string a = UserId("A");
    ASSERT_FALSE(a.empty());
    const std::string link = server.Url() + "/?invitedby=" + a;

    ASSERT_NO_FATAL_FAILURE(Play(server, "B", "b_invited",
                                 kFirstStart + "expect-record ReferredByUser \"" + a + "\" within 10\n" +
                                     "expect-popup ClaimInvitePopup within 10\n"
                                     "expect-text x450 within 2\n" +
                                     kClaim + "expect-record ReferredByUser \"claimed_" + a + "\" within 5\n" +
                                     "expect-record GemWalletAmount 750 within 5\n"
                                     "wait 1\nquit\n",
                                 {"--open-link", link}));
    const std::string b = UserId("B");
    ASSERT_FALSE(b.empty());

    // A opens its own link on this start: no reward to self.
    ASSERT_NO_FATAL_FAILURE(Play(server, "A", "a_rewarded",
                                 "expect-scene MainScene within 15\n"
                                 "expect-record ReferredFriends [\"" + b + "\"] within 10\n" +
                                     "expect-popup ClaimInvitePopup within 10\n"
                                     "expect-text x650 within 2\n" +
                                     kClaim + "expect-record RewardClaimed 1 within 5\n" +
                                     "wait 2\n"
                                     "expect-record ReferredByUser null\n"
                                     "quit\n",
                                 {"--open-link", link}));
}

}  // namespace
