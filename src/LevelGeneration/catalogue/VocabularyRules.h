// The rules on which hidden words the catalogue may use, shared by the catalogue build (which
// enforces them) and the catalogue check and report (which prove and show them):
//
// - no hidden word is on its language's reviewed list;
// - no two hidden words of one level, in one language, are of one word family;
// - the repetition cap: over the levels made from the candidate lists (the core and daily
//   stores), a word of length n in language L is hidden in at most
//       cap(L, n) = max(floor, ceil(factor x uses(L, n) / candidates(L, n)))
//   levels, where uses(L, n) counts the hidden words of that length and language and
//   candidates(L, n) the words of that length a level could have been given (nouns.txt and
//   nouns2.txt without the reviewed words). The cap follows the pool: a language with few
//   three-letter nouns must repeat them, but each no more than `factor` times as often as the
//   average one, and the grade preference of the draw cannot pile the uses onto a few.
//
// Event levels are made from the event's own short word lists, not the candidate lists, so
// they are bound by the reviewed and family rules but not counted for the cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "LevelGeneration/Types.h"
#include "LevelGeneration/WordRules.h"

namespace plimsy {

struct RepetitionCap {
    static constexpr double kFactor = 2.0;
    static constexpr int kFloor = 3;
    double factor = kFactor;
    int floor = kFloor;
    int Of(size_t uses, size_t candidates) const;
};

// Per language and word length (in characters), the candidates a level could be given.
struct CandidatePools {
    std::map<LanguageCode, std::map<size_t, size_t>> counts;
    size_t Of(LanguageCode code, size_t length) const;
};

// The reviewed words and families of each language, from words/<locale>/.
std::map<LanguageCode, WordRules> LoadAllWordRules(const std::string& wordsDir,
                                                   const std::vector<LanguageCode>& languages);

// words/<locale>/nouns.txt and nouns2.txt (when there), distinct lower-cased words, without the
// language's reviewed words. Throws DataError when nouns.txt is missing or unreadable.
CandidatePools LoadCandidatePools(const std::string& wordsDir, const std::vector<LanguageCode>& languages,
                                  const std::map<LanguageCode, WordRules>& rules);

// How often each hidden word is used, and which levels use it.
class WordUses {
public:
    void Add(LanguageCode code, const std::string& word, int32_t levelId);
    void Remove(LanguageCode code, const std::string& word, int32_t levelId);
    size_t Uses(LanguageCode code, const std::string& word) const;
    size_t LengthUses(LanguageCode code, size_t length) const;
    const std::map<LanguageCode, std::unordered_map<std::string, std::vector<int32_t>>>& Levels() const {
        return levels_;
    }

private:
    std::map<LanguageCode, std::unordered_map<std::string, std::vector<int32_t>>> levels_;
    std::map<LanguageCode, std::map<size_t, size_t>> lengthUses_;
};

struct CapFigure {
    size_t candidates = 0;
    size_t uses = 0;
    int cap = 0;
    size_t mostUses = 0;
    std::string mostUsed;
    size_t wordsOverCap = 0;
    double MeanUses() const { return candidates ? static_cast<double>(uses) / static_cast<double>(candidates) : 0.0; }
};

struct CapViolation {
    LanguageCode code;
    std::string word;
    size_t uses = 0;
    int cap = 0;
    std::vector<int32_t> levels;  // ascending
};

struct CapResult {
    std::map<LanguageCode, std::map<size_t, CapFigure>> figures;  // by language and length
    std::vector<CapViolation> violations;                         // by language, most over first
};

// Lengths without candidates (no pool to compare with) are left out.
CapResult ApplyRepetitionCap(const WordUses& uses, const CandidatePools& pools, const RepetitionCap& cap = {});

// The pairs of hidden words of one level (in one language) that share a family, in sequence order.
std::vector<std::pair<std::string, std::string>> FamilyPairs(const std::vector<std::string>& words,
                                                             const WordRules& rules);

}  // namespace plimsy
