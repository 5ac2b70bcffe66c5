// A store whose disk fills up must refuse writes (503), never die: neither the plimsy-cloud
// program nor a backend living inside another process (the game's). The disk is a tiny ext4
// file system with 1 KiB blocks, the layout on which SQLite's index file gets holes; it needs
// root and a loop device, and the test is skipped where those are missing.
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "server/JsonLog.h"

namespace plimsy::cloud {
namespace {

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

class TinyDisk {
public:
    TinyDisk() {
        const auto image = folder_.Path() / "disk.img";
        mount_ = folder_.Path() / "mnt";
        std::filesystem::create_directories(mount_);
        std::ofstream(image).close();
        std::filesystem::resize_file(image, 4 << 20);
        if (::geteuid() != 0) {
            why_ = "mounting a test file system needs root";
        } else if (Shell("mkfs.ext4 -q -F -m 0 -b 1024 " + image.string()) != 0) {
            why_ = "mkfs.ext4 is missing or failed";
        } else if (Shell("mount -o loop " + image.string() + " " + mount_.string()) != 0) {
            why_ = "cannot loop-mount a file system here (no loop device?)";
        }
    }
    ~TinyDisk() {
        if (why_.empty()) Shell("umount " + mount_.string());
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    const std::string& WhyUnavailable() const { return why_; }
    std::string Data() const { return (mount_ / "data").string(); }

    // Writes a filler file until at most `freeBytes` are left.
    void Fill(uint64_t freeBytes) {
        std::FILE* filler = std::fopen((mount_ / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string chunk(1024, 'f');
        for (uint64_t left = Free(); left > freeBytes; left = Free()) {
            const size_t n = left - freeBytes > 65536 ? 64 : 1;
            bool written = true;
            for (size_t i = 0; i < n && written; ++i)
                written = std::fwrite(chunk.data(), 1, chunk.size(), filler) == chunk.size();
            if (!written || std::fflush(filler) != 0) break;
        }
        ::fsync(fileno(filler));
        std::fclose(filler);
        ASSERT_LE(Free(), freeBytes);
    }
    uint64_t Free() const {
        struct statvfs info {};
        ::statvfs(mount_.c_str(), &info);
        return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    }

private:
    test::ScratchFolder folder_;
    std::filesystem::path mount_;
    std::string why_;
};

// What `run` answers in a child process, or how the child died: a crash must not take the
// test down with it.
std::string InChild(const std::function<std::string()>& run) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string answer = run();
        (void)!::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return answer;
}

constexpr int kWrites = 6;

CloudRequest SignUpRequest() {
    CloudRequest request;
    request.method = "POST";
    request.path = "/v1/auth/signUp";
    request.remoteAddress = "in-process";
    return request;
}

// The game's arrangement: the store and the backend inside the process, no HTTP.
std::string InProcessOutcome(const std::string& data) {
    JsonLog::SetSink([](std::string_view) {});
    try {
        StoreOptions store;
        store.dataDir = data;
        BackendOptions options;
        options.tokenKey = test::kTestKey;
        options.rates = RateOptions{0, 0, 0, 0, 0, 0};
        CloudBackend backend(OpenStore(store), options);
        std::string outcome = "started:";
        for (int i = 0; i < kWrites; ++i) outcome += " " + std::to_string(backend.Handle(SignUpRequest()).status);
        return outcome;
    } catch (const StoreError& e) {
        return std::string("refused: ") + e.what();
    }
}

std::string ProgramOutcome(const std::string& data, std::string& log) {
    test::Process server(
        {"serve", "--port", "0", "--data", data, "--rate-per-address", "0", "--signups-per-hour", "0"});
    const int port = server.Port();
    if (port == 0) {
        const int code = server.Wait();
        log = server.Err();
        return code > 128 ? "killed by " + std::string(strsignal(code - 128)) : "refused: exit " + std::to_string(code);
    }
    std::string outcome = "started:";
    for (int i = 0; i < kWrites; ++i) {
        test::HttpConnection connection(port);
        connection.Send(test::RequestText("POST", "/v1/auth/signUp", "", ""));
        outcome += " " + std::to_string(connection.Read().status);
    }
    {
        test::HttpConnection connection(port);
        connection.Send(test::RequestText("GET", "/healthz", "", ""));
        outcome += connection.Read().status == 200 ? ", serving" : ", not serving";
    }
    server.Signal(SIGTERM);
    const int code = server.Wait();
    if (code != 0) outcome += ", ended with " + std::to_string(code);
    log = server.Err();
    return outcome;
}

void ExpectNoCrash(const std::string& outcome, const std::string& log, uint64_t free) {
    SCOPED_TRACE("free " + std::to_string(free) + " bytes: " + outcome);
    EXPECT_EQ(outcome.find("killed"), std::string::npos);
    EXPECT_EQ(outcome.find("not serving"), std::string::npos);
    EXPECT_EQ(outcome.find("ended with"), std::string::npos);
    if (outcome.rfind("refused", 0) == 0) {
        // Too full to open the write-ahead log at all: a clean refusal that says why.
        EXPECT_NE((outcome + log).find("No space left on device"), std::string::npos) << log;
        return;
    }
    std::istringstream statuses(outcome.substr(outcome.find(':') + 1));
    for (int status; statuses >> status;) EXPECT_TRUE(status == 200 || status == 503) << status;
    if (outcome.find("503") != std::string::npos && !log.empty()) {
        EXPECT_NE(log.find("disk is full"), std::string::npos) << log;
    }
}

TEST(DiskFull, WritesAreRefusedAndNothingCrashes) {
    for (const uint64_t free :
         {0u, 4u << 10, 16u << 10, 28u << 10, 36u << 10, 44u << 10, 64u << 10, 128u << 10, 1u << 20}) {
        TinyDisk disk;
        if (!disk.WhyUnavailable().empty()) {
            GTEST_SKIP() << disk.WhyUnavailable();
        }
        {
            // The store existed before the disk filled up, as on a server that has been running.
            StoreOptions store;
            store.dataDir = disk.Data();
            OpenStore(store)->Write([](StoreTransaction& txn) { txn.SetConfig("seed", "1"); });
            ASSERT_EQ(::chmod(disk.Data().c_str(), 0700), 0);
        }
        // The program makes its key file once; a full disk must not be what stops it.
        std::ofstream(disk.Data() + "/token-key") << test::kTestKey << "\n";
        disk.Fill(free);

        const std::string inProcess = InChild([&] { return InProcessOutcome(disk.Data()); });
        ExpectNoCrash(inProcess, "", free);
        std::string log;
        const std::string program = ProgramOutcome(disk.Data(), log);
        ExpectNoCrash(program, log, free);
        if (free >= (1u << 20)) {
            EXPECT_EQ(inProcess, "started: 200 200 200 200 200 200");
            EXPECT_EQ(program, "started: 200 200 200 200 200 200, serving");
        }
        std::cout << "free " << free << " bytes | in-process: " << inProcess << " | program: " << program << "\n";
    }
}

}  // namespace
}  // namespace plimsy::cloud
