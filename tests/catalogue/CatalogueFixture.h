// A small, complete catalogue written into a temporary folder: three modes, their pack
// bundles and level stores, month entries, one event. Its levels are synthetic: each row of a
// board is one word of letters drawn without repetition from a large alphabet, so every level
// verifies and no hidden word repeats anywhere. Tests break one piece and look for the report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LevelGeneration/catalogue/GamePackBundle.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Types.h"

namespace plimsy::test {

// A level of `height` rows, each row one word of `width` letters starting at x = 0, carrying
// words in every language of `languages` and an empty bonus-word tree for each. Letters never
// repeat within a level, and `serial` makes the words of different levels differ.
LevelDefinition SyntheticLevel(int32_t id, int32_t width, int32_t height, Difficulty difficulty,
                               const std::vector<LanguageCode>& languages, int serial);

class CatalogueFixture {
public:
    // Writes the catalogue; the daily range is 2027-01-01 .. 2027-01-02.
    explicit CatalogueFixture(const std::string& name);
    ~CatalogueFixture();

    const std::string& DataDir() const { return dataDir_; }
    std::string Path(const std::string& relative) const { return dataDir_ + "/" + relative; }

    // The levels of each store, as written; change them and call WriteStores() again.
    std::vector<LevelDefinition> core, daily, event;
    std::vector<LanguageCode> languages{LanguageCode::English, LanguageCode::Swedish};
    void WriteStores() const;

private:
    std::string dataDir_;
};

}  // namespace plimsy::test
