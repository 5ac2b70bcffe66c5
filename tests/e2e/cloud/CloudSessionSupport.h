// Shared by the two-process cloud sessions: a plimsy-cloud on a loopback port in a folder of its
// own, and running the game or the operator command to their end.
#pragma once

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

namespace plimsy::e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs a program to its end; its output goes to log. Returns the exit code (-1: no exit).
inline int RunProgram(const std::vector<std::string>& args, const fs::path& log, const fs::path& workDir) {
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
    // extra: further options of `serve` (e.g. --test-identity).
    explicit CloudServer(const fs::path& dir, const std::vector<std::string>& extra = {}) : dir_(dir) {
        fs::create_directories(dir_);
        log_ = dir_ / "server.log";
        std::vector<std::string> args = {PLIMSY_CLOUD_EXE, "serve",     "--data", (dir_ / "data").string(),
                                         "--bind",         "127.0.0.1", "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            FILE* err = freopen(log_.c_str(), "w", stderr);
            if (!err) _exit(126);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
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

// Players' folders and session logs under sessions/NAME, fresh for each test.
class CloudGameSession : public ::testing::Test {
protected:
    explicit CloudGameSession(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        work_ = fs::path(PLIMSY_E2E_WORK) / "sessions" / name_;
        fs::remove_all(work_);
        fs::create_directories(work_);
    }

    // Plays a script in a player's folder against the server; the session's output on failure.
    void Play(const CloudServer& server, const std::string& player, const std::string& name, const std::string& script,
              const std::vector<std::string>& extra = {}) {
        const fs::path scriptPath = work_ / (name + ".txt");
        WriteFile(scriptPath, script);
        std::vector<std::string> args = {PLIMSY_GAME_EXE,           "--headless", "--fast",     "--user-dir",
                                         (work_ / player).string(), "--cloud",    server.Url(), "--script",
                                         scriptPath.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const fs::path log = work_ / (name + ".log");
        const int code = RunProgram(args, log, work_);
        ASSERT_EQ(code, 0) << name << ":\n" << ReadFile(log);
    }

    std::string UserId(const std::string& player) {
        const auto json = nlohmann::json::parse(ReadFile(work_ / player / "cloud-session.json"), nullptr, false);
        return json.is_object() ? json.value("uid", "") : "";
    }

    std::string name_;
    fs::path work_;
};

// Accepts the terms on a first start and waits on the main scene.
inline const std::string kFirstStart =
    "expect-popup GDPRPopup within 30\n"
    "wait 1\n"
    "tap 375 897\n"
    "expect-scene MainScene within 10\n";

}  // namespace plimsy::e2e
