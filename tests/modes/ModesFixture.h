// A fresh player record in a scratch folder, the progress writer, and small level and pack
// builders for the game-mode tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../state/StateTestSupport.h"
#include "modes/GameMethods.h"
#include "modes/GameMode.h"
#include "state/LanguageMethods.h"
#include "modes/ModeAnalytics.h"
#include "state/RemoteConfigs.h"
#include "state/UserMethods.h"
#include "platform/Random.h"
#include "platform/Session.h"

namespace plimsy::test {

inline LevelDefinition MakeLevel(int32_t id, int32_t width, int32_t height, Difficulty difficulty,
                                 std::vector<std::string> words = {}) {
    LevelDefinition level;
    level.Id = id;
    level.width = width;
    level.height = height;
    level.difficulty = difficulty;
    if (words.empty()) words = {"w" + std::to_string(id)};
    for (auto& word : words) {
        Sequence s;
        s.AddWord(LanguageCode::English, word);
        level.sequences.push_back(std::move(s));
    }
    return level;
}

inline LevelTemplate MakeTemplate(int32_t width, int32_t height, Difficulty difficulty = Difficulty::Easy) {
    LevelTemplate t;
    t.boardSize = {width, height};
    t.difficulty = difficulty;
    return t;
}

class ModesTest : public ::testing::Test {
protected:
    ScopedSession session_;
    void SetUp() override {
        Random::Seed(7);
        UserMethods::Instance().Init(folder.Path().string());
        GameMethods::Instance().Init();
    }
    UserState& User() { return UserMethods::Instance().State(); }
    LocalUserState& Local() { return UserMethods::Instance().Local(); }
    GameState& Core() { return GameMethods::Instance().CoreGameState(); }

    // A core mode whose one collection holds packs with the given templates, ids from 0.
    std::unique_ptr<GameMode> MakeMode(std::vector<LevelDefinition> levels,
                                       std::vector<std::vector<LevelTemplate>> packs = {}) {
        auto mode = std::make_unique<GameMode>();
        mode->typeLevels = LevelSource::FromLevels(std::move(levels));
        mode->allLevels = {mode->typeLevels};
        PackCollection collection;
        for (size_t i = 0; i < packs.size(); ++i) {
            LevelPack pack;
            pack.id = static_cast<int32_t>(i);
            pack.packLevels = packs[i];
            collection.packs.push_back(pack);
        }
        mode->packBundle.allGamePacks.push_back(collection);
        LevelPack soon;
        soon.id = 999;
        soon.comingSoonPack = true;
        mode->packBundle.comingSoonPack.packs.push_back(soon);
        return mode;
    }

    ScratchFolder folder;
    CrashReports crashes;
};

}  // namespace plimsy::test
