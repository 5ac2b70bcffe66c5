// The device files of the player records: round trip, damaged files, and saves that fail.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <tuple>

#include "state/AtomicFile.h"
#include "state/DeviceFileEnvelope.h"
#include "state/Persistance.h"
#include "StateTestSupport.h"
#include "platform/Log.h"
#include "services/local/FileKeyValueStore.h"

namespace plimsy {
namespace {

using test::ScratchFolder;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Persistance, FirstStartGivesNewRecords) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    const auto user = p.Load<UserState>();
    EXPECT_EQ(user.outcome, LoadOutcome::Missing);
    EXPECT_EQ(user.record, UserState{});
    EXPECT_EQ(p.GetData<LocalUserState>(), LocalUserState{});
    EXPECT_TRUE(folder.Names().empty());
}

TEST(Persistance, RoundTripKeepsEveryFieldIncludingDeviceOnlyOnes) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    const UserState user = test::FullUserState();
    const LocalUserState local = test::FullLocalUserState();
    ASSERT_EQ(p.WriteDataToFile(user), std::nullopt);
    ASSERT_EQ(p.WriteDataToFile(local), std::nullopt);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"localuserstate.compressed", "userstate.compressed"}));

    const auto readUser = p.Load<UserState>();
    EXPECT_EQ(readUser.outcome, LoadOutcome::Read);
    EXPECT_EQ(readUser.record, user);
    EXPECT_EQ(readUser.record.CoreGameState->HintedTiles[0].position, (GridPosition{5, 6}));
    EXPECT_EQ(readUser.record.CoreGameState->LevelsToAnimate, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(p.GetData<LocalUserState>(), local);

    // The envelope is as documented: magic, version 1, exact length.
    const auto bytes = ReadBytes(p.PathOf(RecordType::UserState));
    ASSERT_GT(bytes.size(), DeviceFileEnvelope::kHeaderSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PLMY");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 1);
}

TEST(Persistance, AnyFlippedBitMakesTheFileUnreadable) {
    const auto good = RecordFile::Encode(test::FullUserState());
    for (size_t i = 0; i < good.size(); ++i) {
        auto bad = good;
        bad[i] ^= static_cast<uint8_t>(1u << (i % 8));
        EXPECT_THROW(RecordFile::Decode(bad), DataError) << "byte " << i;
    }
    auto truncated = good;
    truncated.pop_back();
    EXPECT_THROW(RecordFile::Decode(truncated), DataError);
    auto padded = good;
    padded.push_back(0);
    EXPECT_THROW(RecordFile::Decode(padded), DataError);
}

TEST(Persistance, UnreadableFileIsKeptAsideAndTheNextSaveWritesAGoodOne) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    const auto path = p.PathOf(RecordType::UserState);
    const auto good = RecordFile::Encode(test::FullUserState());
    Clock::SetOverride(DateTime::FromParts(2024, 5, 6, 9, 8, 7), 3600);  // local 09:08 is 08:08 UTC

    struct Case {
        const char* what;
        std::vector<uint8_t> content;
        const char* problem;
    };
    auto flipped = [&](size_t at) {
        auto bytes = good;
        bytes[at] ^= 0x40;
        return bytes;
    };
    const Case cases[] = {
        {"payload byte", flipped(good.size() / 2), "checksum mismatch"},
        {"magic byte", flipped(0), "bad header"},
        {"length byte", flipped(7), "payload length"},
        {"empty file", {}, "bad header"},
        {"the other record type", RecordFile::Encode(test::FullLocalUserState()), "holds a LocalUserState record"},
        {"a checked envelope around non-CBOR", DeviceFileEnvelope::Wrap(std::vector<uint8_t>{0xff, 0x00, 0x13}),
         "not valid CBOR"},
    };
    std::string expectedName = "userstate.compressed.unreadable-20240506T080807Z";
    int n = 1;
    for (const auto& c : cases) {
        WriteBytes(path, c.content);
        LogCapture log;
        const auto result = p.Load<UserState>();
        EXPECT_EQ(result.outcome, LoadOutcome::Unreadable) << c.what;
        EXPECT_EQ(result.record, UserState{}) << c.what;
        EXPECT_NE(result.problem.find(c.problem), std::string::npos) << c.what << ": " << result.problem;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);

        // Kept byte for byte under a time-stamped name; a second one in the same second gets -2, ...
        ASSERT_TRUE(result.keptAs) << c.what;
        EXPECT_EQ(result.keptAs->filename().string(), n == 1 ? expectedName : expectedName + "-" + std::to_string(n));
        EXPECT_EQ(ReadBytes(*result.keptAs), c.content) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path));
        ++n;
    }
    Clock::ClearOverride();

    UserState next;
    next.Version = 1;
    ASSERT_EQ(p.WriteDataToFile(next), std::nullopt);
    const auto reread = p.Load<UserState>();
    EXPECT_EQ(reread.outcome, LoadOutcome::Read);
    EXPECT_EQ(reread.record.Version, 1);
}

TEST(Persistance, SealedRecordsNestedWithoutEndAreKeptAsideNotFollowed) {
    // A valid envelope and checksum around hostile nesting gets past every byte check; the
    // decoder must refuse it before its recursion runs off the stack, at every start.
    ScratchFolder folder;
    const Persistance p(folder.Path());
    struct Case {
        const char* what;
        RecordType type;
        test::Nesting kind;
        size_t depth;
    };
    const Case cases[] = {
        {"player record, arrays", RecordType::UserState, test::Nesting::Arrays, 1000000},
        {"player record, maps", RecordType::UserState, test::Nesting::Maps, 100000},
        {"device record, arrays", RecordType::LocalUserState, test::Nesting::Arrays, 1000000},
        {"device record, maps", RecordType::LocalUserState, test::Nesting::Maps, 100000},
    };
    for (const auto& c : cases) {
        const auto sealed = DeviceFileEnvelope::Wrap(test::EndlessNesting(c.kind, c.depth));
        WriteBytes(p.PathOf(c.type), sealed);
        LogCapture log;
        const auto load = [&](auto record) {
            auto result = p.Load<decltype(record)>();
            EXPECT_EQ(result.record, decltype(record){}) << c.what;
            return std::tuple(result.outcome, result.problem, result.keptAs);
        };
        const auto [outcome, problem, keptAs] = c.type == RecordType::UserState ? load(UserState{})
                                                                                : load(LocalUserState{});
        EXPECT_EQ(outcome, LoadOutcome::Unreadable) << c.what;
        EXPECT_NE(problem.find("nested too deeply"), std::string::npos) << c.what << ": " << problem;
        ASSERT_TRUE(keptAs) << c.what;
        EXPECT_EQ(ReadBytes(*keptAs), sealed) << c.what;
        EXPECT_FALSE(std::filesystem::exists(p.PathOf(c.type))) << c.what;
        std::filesystem::remove(*keptAs);
    }
}

// What a damaged or tampered folder can hold in place of a player file.
enum class Special { Pipe, LinkToEndlessDevice, Folder, Oversized };

void PutSpecial(Special kind, const std::filesystem::path& path) {
    switch (kind) {
        case Special::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Special::LinkToEndlessDevice: std::filesystem::create_symlink("/dev/zero", path); break;
        case Special::Folder: std::filesystem::create_directory(path); break;
        case Special::Oversized:
            // Sparse: as large as the cap allows and one byte more, without writing it.
            std::ofstream(path, std::ios::binary) << "PLMY";
            std::filesystem::resize_file(path, AtomicFile::kMaxReadBytes + 1);
            break;
    }
}

TEST(Persistance, SpecialFilesInAPlayerFilesPlaceAreRefusedWithoutWaitingOrReadingForever) {
    struct Case {
        const char* what;
        Special kind;
        const char* problem;
        bool keptAside;  // a regular file is kept aside; anything else is left where it is
    };
    const Case cases[] = {
        {"pipe", Special::Pipe, "is a pipe, not a file", false},
        {"link to /dev/zero", Special::LinkToEndlessDevice, "is a device, not a file", false},
        {"folder", Special::Folder, "is a folder, not a file", false},
        {"oversized file", Special::Oversized, "larger than 16777216 bytes", true},
    };
    const char* files[] = {"userstate.compressed", "localuserstate.compressed", FileKeyValueStore::kFileName};
    for (const auto& c : cases) {
        for (const std::string file : files) {
            SCOPED_TRACE(std::string(c.what) + " as " + file);
            ScratchFolder folder;
            const auto path = folder.Path() / file;
            PutSpecial(c.kind, path);
            LogCapture log;
            const Persistance p(folder.Path());
            std::string problem;
            if (file == "userstate.compressed") {
                const auto result = p.Load<UserState>();
                EXPECT_EQ(result.outcome, LoadOutcome::Unreadable);
                EXPECT_EQ(result.record, UserState{});
                EXPECT_EQ(result.keptAs.has_value(), c.keptAside);
                problem = result.problem;
            } else if (file == "localuserstate.compressed") {
                const auto result = p.Load<LocalUserState>();
                EXPECT_EQ(result.outcome, LoadOutcome::Unreadable);
                EXPECT_EQ(result.record, LocalUserState{});
                EXPECT_EQ(result.keptAs.has_value(), c.keptAside);
                problem = result.problem;
            } else {
                const FileKeyValueStore store(folder.Path(), false);
                EXPECT_FALSE(store.HasKey("SoundActive"));
                EXPECT_EQ(store.KeptAside().has_value(), c.keptAside);
                problem = log.Lines().empty() ? "" : log.Lines()[0].text;
            }
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_NE(log.Lines()[0].text.find(c.keptAside ? "kept it as" : "left it where it is"), std::string::npos)
                << log.Lines()[0].text;
            std::error_code ec;
            EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path, ec)), !c.keptAside);
        }
    }
}

TEST(Persistance, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    const UserState old = test::FullUserState();
    ASSERT_EQ(p.WriteDataToFile(old), std::nullopt);
    const auto oldBytes = ReadBytes(p.PathOf(RecordType::UserState));

    // A file-size limit makes the write of the new content fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    UserState bigger = old;
    bigger.Version = 18;
    LogCapture log;
    const auto error = p.WriteDataToFile(bigger);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(p.PathOf(RecordType::UserState)), oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"userstate.compressed"});
    EXPECT_EQ(p.GetData<UserState>().Version, 17);
}

TEST(Persistance, AFolderInTheWayOrMissingIsAnErrorNotAnOverwrite) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    std::filesystem::create_directory(p.PathOf(RecordType::LocalUserState));
    std::ofstream(p.PathOf(RecordType::LocalUserState) / "keep") << "x";
    EXPECT_TRUE(p.WriteDataToFile(test::FullLocalUserState()).has_value());
    EXPECT_TRUE(std::filesystem::exists(p.PathOf(RecordType::LocalUserState) / "keep"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"localuserstate.compressed"});

    const Persistance nowhere(folder.Path() / "no" / "such" / "folder");
    EXPECT_TRUE(nowhere.WriteDataToFile(UserState{}).has_value());
}

TEST(Persistance, DeleteData) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    EXPECT_EQ(p.DeleteData<UserState>(), std::nullopt);  // nothing there: not an error
    ASSERT_EQ(p.WriteDataToFile(test::FullUserState()), std::nullopt);
    ASSERT_EQ(p.WriteDataToFile(test::FullLocalUserState()), std::nullopt);
    EXPECT_EQ(p.DeleteData<UserState>(), std::nullopt);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"localuserstate.compressed"});
    EXPECT_EQ(p.Load<UserState>().outcome, LoadOutcome::Missing);
}

TEST(Persistance, FileVersionFollowsTheRecord) {
    ScratchFolder folder;
    const Persistance p(folder.Path());
    UserState s = p.GetData<UserState>();
    for (int i = 0; i < 3; ++i) {
        ++s.Version;
        ASSERT_EQ(p.WriteDataToFile(s), std::nullopt);
        EXPECT_EQ(p.GetData<UserState>().Version, s.Version);
    }
}

}  // namespace
}  // namespace plimsy
