// Proves a loaded catalogue before it ships: every level record loads, matches its index entry
// and verifies in each language it carries; every template of every pack can be served from
// its mode's levels without the fallbacks; every kind of level a template asks for has enough
// levels; no hidden or bonus word is on its language's block list; no hidden word is on the
// reviewed list, no level hides two words of one family, and no word passes the repetition cap
// (VocabularyRules.h); a pack can be played through without meeting a hidden word twice; every day of the daily range
// has its three levels; events are complete. `plimsy-author catalogue check` runs it on the shipped data.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShippedCatalogue.h"
#include "LevelGeneration/Types.h"

namespace plimsy {

struct CatalogueCheckOptions {
    // Folder of the word lists (words/<locale>/: blocklist.txt and allowlist.txt, reviewed.txt
    // and families.txt, and nouns.txt and nouns2.txt for the candidates of the repetition cap).
    std::string wordsDir;
    // The days that must each carry a Small, a Medium and a Big level (ISO yyyy-MM-dd).
    std::string dailyFrom = "2026-12-01";
    std::string dailyTo = "2027-12-31";
    // Folder of the game's pictures (name.svg or name.png below it); empty: pictures are not
    // looked for.
    std::string assetsDir;
};

struct CatalogueCheckResult {
    std::vector<std::string> problems;  // each one fails the check
    std::vector<std::string> notes;     // what was proved, for the report
    size_t levelsChecked = 0;
    size_t templatesChecked = 0;

    bool Passed() const { return problems.empty(); }
};

// A language's block list: the words of blocklist.txt that allowlist.txt does not release.
// One word per line; empty lines and lines starting with "#" are skipped; compared lower-case.
struct BlockList {
    bool present = false;  // blocklist.txt was found
    std::set<std::string> words;
    bool Blocks(const std::string& word) const;
};
BlockList LoadBlockList(const std::string& wordsDir, LanguageCode code);

class CatalogueChecker {
public:
    static CatalogueCheckResult Run(const ShippedCatalogue& catalogue, const CatalogueCheckOptions& options);
};

}  // namespace plimsy
