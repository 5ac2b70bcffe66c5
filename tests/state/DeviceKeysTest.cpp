// The device key-value store in its file, read through the named keys.
#include <gtest/gtest.h>

#include <fstream>

#include "state/AtomicFile.h"
#include "state/DeviceFileEnvelope.h"
#include "state/DeviceKeyNames.h"
#include "StateTestSupport.h"
#include "platform/Log.h"
#include "services/local/FileKeyValueStore.h"

namespace plimsy {
namespace {

using test::ScratchFolder;
namespace K = DeviceKeyNames;

TEST(DeviceKeys, AbsentKeysReadAsTheirDefaults) {
    ScratchFolder folder;
    const FileKeyValueStore store(folder.Path());
    struct Case {
        DeviceIntKey key;
        int absent;
    };
    for (const auto& c :
         {Case{K::SoundActive, 1}, Case{K::MusicActive, 1}, Case{K::DarkModeActive, 0}, Case{K::HintTutorialUsed, 0},
          Case{K::BonusWordTutorialUsed, 0}, Case{K::NoNewUserNeeded, 0}, Case{K::ShowFakePlayAdvertisment, 0}})
        EXPECT_EQ(c.key.Get(store), c.absent) << c.key.name;
    for (const auto& key : {K::TutorialFirstLevelTrack, K::MainViewTracking, K::ClickedPlayFirst, K::BrillianceIntro})
        EXPECT_FALSE(key.IsDone(store)) << key.name;
    EXPECT_EQ(K::CompletedLevel.Get(store, 23), 23);  // absent: the core levels played
    EXPECT_FALSE(store.HasKey(K::TimeSpent));
    EXPECT_FALSE(store.HasKey(WidgetClickedKey(K::BrillianceWidget)));
    EXPECT_EQ(WidgetClickedKey(K::WinStreakWidget), "WinStreakWidget_clicked");
    EXPECT_TRUE(folder.Names().empty());  // reading writes nothing
}

TEST(DeviceKeys, ValuesSurviveARestart) {
    ScratchFolder folder;
    {
        FileKeyValueStore store(folder.Path());
        K::SoundActive.SetOn(store, false);
        K::DarkModeActive.SetOn(store, true);
        K::BrillianceIntro.MarkDone(store);
        store.SetString(K::TimeSpent, "00:01:30.5000000");
        store.SetInt(WidgetClickedKey(K::EventWidget), 1);
        K::StartLevel.Set(store, 7);
        store.SetString(K::AppleUserId, "apple-1");
        store.DeleteKey(K::AppleUserId);
    }
    const FileKeyValueStore store(folder.Path());
    EXPECT_FALSE(K::SoundActive.IsOn(store));
    EXPECT_TRUE(K::MusicActive.IsOn(store));
    EXPECT_TRUE(K::DarkModeActive.IsOn(store));
    EXPECT_TRUE(K::BrillianceIntro.IsDone(store));
    EXPECT_EQ(store.GetString(K::TimeSpent), "00:01:30.5000000");
    EXPECT_EQ(store.GetInt(WidgetClickedKey(K::EventWidget)), 1);
    EXPECT_EQ(K::StartLevel.Get(store, 0), 7);
    EXPECT_FALSE(store.HasKey(K::AppleUserId));
    // A value of the other kind reads as the caller's default.
    EXPECT_EQ(store.GetInt(K::TimeSpent, -1), -1);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{FileKeyValueStore::kFileName});
}

TEST(DeviceKeys, WithoutAutoSaveChangesWaitForSave) {
    ScratchFolder folder;
    FileKeyValueStore store(folder.Path(), false);
    K::MusicActive.SetOn(store, false);
    EXPECT_TRUE(K::MusicActive.IsOn(FileKeyValueStore(folder.Path())));  // not written yet
    ASSERT_EQ(store.Save(), std::nullopt);
    EXPECT_FALSE(K::MusicActive.IsOn(FileKeyValueStore(folder.Path())));
}

TEST(DeviceKeys, AnUnreadableFileIsKeptAsideAndDefaultsApply) {
    ScratchFolder folder;
    {
        FileKeyValueStore store(folder.Path());
        K::SoundActive.SetOn(store, false);
    }
    const auto path = folder.Path() / FileKeyValueStore::kFileName;
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('\x7f');
    }
    LogCapture log;
    FileKeyValueStore store(folder.Path());
    EXPECT_TRUE(K::SoundActive.IsOn(store));
    ASSERT_TRUE(store.KeptAside());
    EXPECT_TRUE(std::filesystem::exists(*store.KeptAside()));
    EXPECT_EQ(log.Lines().size(), 1u);

    K::SoundActive.SetOn(store, false);
    EXPECT_FALSE(K::SoundActive.IsOn(FileKeyValueStore(folder.Path())));
}

TEST(DeviceKeys, ASealedFileNestingWithoutEndIsKeptAsideNotFollowed) {
    // A valid envelope around CBOR arrays nested a hundred thousand deep: the decoder must
    // refuse it before its recursion runs off the stack.
    for (const auto kind : {test::Nesting::Arrays, test::Nesting::Maps}) {
        ScratchFolder folder;
        const auto path = folder.Path() / FileKeyValueStore::kFileName;
        ASSERT_EQ(AtomicFile::Write(path, DeviceFileEnvelope::Wrap(test::EndlessNesting(kind, 100000))), std::nullopt);
        LogCapture log;
        const FileKeyValueStore store(folder.Path());
        EXPECT_TRUE(K::SoundActive.IsOn(store));
        EXPECT_TRUE(store.KeptAside());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("nested too deeply"), std::string::npos) << log.Lines()[0].text;
    }
}

TEST(DeviceKeys, AFailedSaveKeepsTheValueAndRetries) {
    ScratchFolder folder;
    const auto inner = folder.Path() / "prefs";
    std::filesystem::create_directory(inner);
    FileKeyValueStore store(inner);
    std::filesystem::remove(inner);
    LogCapture log;
    K::DarkModeActive.SetOn(store, true);
    EXPECT_TRUE(K::DarkModeActive.IsOn(store));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(store.Save().has_value());

    std::filesystem::create_directory(inner);
    EXPECT_EQ(store.Save(), std::nullopt);
    EXPECT_TRUE(K::DarkModeActive.IsOn(FileKeyValueStore(inner)));
}

}  // namespace
}  // namespace plimsy
