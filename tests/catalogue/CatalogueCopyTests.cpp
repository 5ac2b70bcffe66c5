// Level references of a catalogue written under another name.
#include <gtest/gtest.h>

#include "LevelGeneration/catalogue/CatalogueCopy.h"

namespace plimsy {
namespace {

GamePackBundle WithFixedLevel(const std::string& ref) {
    GamePackBundle bundle;
    bundle.allGamePacks.emplace_back();
    bundle.allGamePacks[0].packs.emplace_back();
    LevelTemplate t;
    t.EnableLevelOverrides = true;
    OverrideLanguageLevels o;
    o.allLanguages = true;
    o.levelRef = ref;
    t.overrideLevels.push_back(o);
    bundle.allGamePacks[0].packs[0].packLevels = {t};
    return bundle;
}

TEST(CatalogueCopyTest, LevelReferencesFollowTheCopyOrItIsRefused) {
    struct Case {
        const char* to;
        const char* ref;  // empty: refused
    };
    for (const Case& c : {Case{"data/catalogue/packs.json", "tutorial/level-1.json"},
                          Case{"data/packs.json", "catalogue/tutorial/level-1.json"},
                          Case{"data/catalogue/tutorial/packs.json", "level-1.json"},
                          Case{"data/catalogue/other/packs.json", ""}, Case{"elsewhere/packs.json", ""}}) {
        GamePackBundle bundle = WithFixedLevel("tutorial/level-1.json");
        if (std::string(c.ref).empty()) {
            EXPECT_THROW(RebaseLevelRefs(bundle, "data/catalogue/core.json", c.to), DataError) << c.to;
            continue;
        }
        RebaseLevelRefs(bundle, "data/catalogue/core.json", c.to);
        EXPECT_EQ(bundle.allGamePacks[0].packs[0].packLevels[0].overrideLevels[0].levelRef, c.ref) << c.to;
    }
}

}  // namespace
}  // namespace plimsy
