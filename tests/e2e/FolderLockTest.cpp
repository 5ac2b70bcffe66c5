// One game at a time on a player folder: the lock itself, and two plimsy processes started on
// the same folder, the second of which must say so and leave without touching a file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/local/PlayerFolderLock.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::path(PLIMSY_E2E_WORK) / "folder-lock" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file under dir by its path, with its bytes and time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = {ReadFile(entry.path()), entry.last_write_time()};
    return files;
}

pid_t Start(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* out = freopen(log.c_str(), "w", stdout);
        if (!out || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(126);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int Finish(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PlayerFolderLock, IsHeldUntilItsOwnerLetsGoAndNamesTheHolder) {
    const fs::path dir = FreshFolder("in-process");
    std::string error;
    std::optional<PlayerFolderLock> first = PlayerFolderLock::Acquire(dir / "made-when-missing", error);
    ASSERT_TRUE(first) << error;
    // A second open of the same file is a second lock, even in one process.
    EXPECT_FALSE(PlayerFolderLock::Acquire(dir / "made-when-missing", error));
    EXPECT_NE(error.find("in use by another plimsy"), std::string::npos) << error;
    EXPECT_NE(error.find("process " + std::to_string(getpid())), std::string::npos) << error;
    EXPECT_TRUE(PlayerFolderLock::Acquire(dir, error)) << "another folder is another lock: " << error;
    first.reset();
    EXPECT_TRUE(PlayerFolderLock::Acquire(dir / "made-when-missing", error)) << error;
}

TEST(PlayerFolderLock, ASecondGameOnTheSameFolderSaysSoAndWritesNothing) {
    const fs::path dir = FreshFolder("two-games");
    const fs::path user = dir / "user";
    const std::vector<std::string> game = {PLIMSY_GAME_EXE, "--headless", "--user-dir", user.string()};

    std::vector<std::string> firstArgs = game;
    firstArgs.insert(firstArgs.end(), {"--quit-after", "600"});
    const pid_t first = Start(firstArgs, dir / "first.log");
    ASSERT_GT(first, 0);
    // The first game holds the folder once its number is in the lock file.
    const fs::path lockFile = user / PlayerFolderLock::kFileName;
    const std::string holder = std::to_string(first) + "\n";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(lockFile) != holder && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ReadFile(lockFile), holder);
    // Held still, so that whatever changes in the folder now is the second game's doing.
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    const auto before = Snapshot(user);

    std::vector<std::string> secondArgs = game;
    secondArgs.insert(secondArgs.end(), {"--fast", "--quit-after", "2"});
    const int second = Finish(Start(secondArgs, dir / "second.log"));
    EXPECT_NE(second, 0);
    const std::string said = ReadFile(dir / "second.log");
    EXPECT_NE(said.find("is in use by another plimsy (process " + std::to_string(first) + ")"), std::string::npos)
        << said;
    EXPECT_EQ(Snapshot(user), before);

    // However the first one ends, the folder is free again.
    kill(first, SIGKILL);
    kill(first, SIGCONT);
    Finish(first);
    const int third = Finish(Start(secondArgs, dir / "third.log"));
    EXPECT_EQ(third, 0) << ReadFile(dir / "third.log");
}

}  // namespace
}  // namespace plimsy
