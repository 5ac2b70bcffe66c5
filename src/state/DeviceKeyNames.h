// Every key the game keeps in the device key-value store, with what an absent key means.
// Read and write them through these constants so a key is spelled once.
#pragma once

#include <string>
#include <string_view>

#include "platform/KeyValueStore.h"

namespace plimsy {

// An integer key; absent reads as `absent`.
struct DeviceIntKey {
    std::string_view name;
    int absent = 0;

    int Get(const IKeyValueStore& store) const { return store.GetInt(name, absent); }
    bool IsOn(const IKeyValueStore& store) const { return Get(store) != 0; }
    void Set(IKeyValueStore& store, int value) const { store.SetInt(name, value); }
    void SetOn(IKeyValueStore& store, bool on) const { store.SetInt(name, on ? 1 : 0); }
};

// A "done once" mark stored as the text "true"; absent means not yet.
struct DeviceDoneKey {
    std::string_view name;

    bool IsDone(const IKeyValueStore& store) const { return store.GetString(name) == "true"; }
    void MarkDone(IKeyValueStore& store) const { store.SetString(name, "true"); }
};

// A key whose absent value depends on the player's state (the caller passes it).
struct DeviceCountKey {
    std::string_view name;

    int Get(const IKeyValueStore& store, int absent) const { return store.GetInt(name, absent); }
    void Set(IKeyValueStore& store, int value) const { store.SetInt(name, value); }
};

namespace DeviceKeyNames {

// Settings (1 = on).
inline constexpr DeviceIntKey SoundActive{"sound_active", 1};
inline constexpr DeviceIntKey MusicActive{"music_active", 1};
inline constexpr DeviceIntKey DarkModeActive{"dark_mode_active", 0};
inline constexpr DeviceIntKey HighContrast{"high_contrast", 0};

// Tutorials shown (1 once shown).
inline constexpr DeviceIntKey HintTutorialUsed{"hintTutorialUsed", 0};
inline constexpr DeviceIntKey BonusWordTutorialUsed{"bonusWordTutorialUsed", 0};

// One-time analytics events and introductions.
inline constexpr DeviceDoneKey TutorialFirstLevelTrack{"tutorial_first_level_track"};
inline constexpr DeviceDoneKey MainViewTracking{"mainViewTracking"};
inline constexpr DeviceDoneKey ClickedPlayFirst{"clickedPlay_first"};
inline constexpr DeviceDoneKey BrillianceIntro{"brilliance_intro"};
// The player has been told what a hint costs and has bought one in gems.
inline constexpr DeviceDoneKey HintGemsExplained{"hint_gems_explained"};

// Core levels completed when the last level ended / when play last started from the map;
// absent means the core TotalLevelsPlayed. The map reads and deletes both.
inline constexpr DeviceCountKey CompletedLevel{"completed_level"};
inline constexpr DeviceCountKey StartLevel{"start_level"};

// Play time of the paused level in progress, as duration text; absent when no level is paused.
inline constexpr std::string_view TimeSpent = "timeSpent";

// The player record Version the cloud still has to receive from a link or merge whose forced
// write found no connection; 0 when nothing waits.
inline constexpr DeviceIntKey CloudUploadPending{"cloud_upload_pending", 0};

// The Apple user id of the last quick sign-in; absent without an Apple sign-in.
inline constexpr std::string_view AppleUserId = "AppleUserId";

// Developer switches, honoured only in the test environment.
inline constexpr DeviceIntKey NoNewUserNeeded{"noNewUserNeeded", 0};
inline constexpr DeviceIntKey ShowFakePlayAdvertisment{"showFakePlayAdvertisment", 0};

// Widget type names whose "<name>_clicked" key marks the widget as tapped once (1).
inline constexpr std::string_view BrillianceWidget = "BrillianceWidget";
inline constexpr std::string_view WinStreakWidget = "WinStreakWidget";
inline constexpr std::string_view EventWidget = "EventWidget";

// Notification badges each carry their own key name (an int 1 once tapped); see DeviceIntKey.

}  // namespace DeviceKeyNames

// "<typeName>_clicked": absent means the widget has not been tapped.
inline std::string WidgetClickedKey(std::string_view typeName) { return std::string(typeName) + "_clicked"; }

}  // namespace plimsy
