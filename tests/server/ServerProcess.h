// The real plimsy-cloud program started by a test, with its standard error (the JSON log) read
// by a thread of ours.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace plimsy::cloud::test {

inline const std::string kBinary = std::string(PLIMSY_BIN_DIR) + "/plimsy-cloud";

class Process {
public:
    explicit Process(const std::vector<std::string>& args, bool captureStdout = false) {
        int errPipe[2];
        int outPipe[2];
        if (::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        if (captureStdout) posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kBinary.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, kBinary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(errPipe[1]);
        ::close(outPipe[1]);
        if (rc != 0) throw std::runtime_error("cannot start " + kBinary);
        readers_.emplace_back([this, fd = errPipe[0]] { Drain(fd, err_); });
        readers_.emplace_back([this, fd = outPipe[0]] { Drain(fd, out_); });
    }
    ~Process() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        for (auto& r : readers_) r.join();
    }

    // The port from the "listening" log line; 0 when the program ended without listening.
    int Port() {
        std::unique_lock lock(mutex_);
        // Bounded only so that a broken program fails the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(60),
                          [&] { return err_.find("\"listening\"") != std::string::npos || ended_ == 2; });
        const size_t at = err_.find("\"listening\"");
        if (at == std::string::npos) return 0;
        const size_t lineStart = err_.rfind('\n', at) == std::string::npos ? 0 : err_.rfind('\n', at) + 1;
        return nlohmann::json::parse(err_.substr(lineStart, err_.find('\n', at) - lineStart))["port"].get<int>();
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        if (pid_ <= 0) return exitCode_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }
    std::string Err() {
        WaitForPipes();
        std::lock_guard lock(mutex_);
        return err_;
    }
    std::string Out() {
        WaitForPipes();
        std::lock_guard lock(mutex_);
        return out_;
    }

private:
    void Drain(int fd, std::string& into) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            into.append(buffer, static_cast<size_t>(n));
            changed_.notify_all();
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        ++ended_;
        changed_.notify_all();
    }
    void WaitForPipes() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_ == 2; });
    }

    pid_t pid_ = 0;
    int exitCode_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string err_;
    std::string out_;
    int ended_ = 0;
    std::vector<std::thread> readers_;
};

}  // namespace plimsy::cloud::test
