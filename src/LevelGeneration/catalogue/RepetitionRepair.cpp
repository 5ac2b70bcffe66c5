#include "RepetitionRepair.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "GeneratorWordLists.h"
#include "LevelGeneration/LevelGenerator.h"
#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

// Replacement words tried per level before the level is left as it is; a word that makes the
// board ambiguous is rare, so the first few nearly always do.
constexpr int kTriesPerLevel = 60;

struct Candidate {
    std::string word;
    int grade;
};

void DropBlockedBonusWords(LevelDefinition& level, LanguageCode code, const std::map<LanguageCode, BlockList>* lists) {
    if (!lists) return;
    const auto list = lists->find(code);
    if (list == lists->end() || list->second.words.empty()) return;
    for (auto& lw : level.allWords) {
        if (lw.code != code) continue;
        std::vector<std::string> keep;
        bool changed = false;
        for (const auto& w : lw.Trie().AllWords()) {
            std::string word = U32ToUtf8(w);
            if (list->second.Blocks(word)) changed = true;
            else keep.push_back(std::move(word));
        }
        if (changed) lw.CreateTrie(keep);
    }
}

Sequence* SequenceWith(LevelDefinition& level, LanguageCode code, const std::string& word) {
    for (auto& s : level.sequences)
        if (s.GetWord(code) == word) return &s;
    return nullptr;
}

class Repairer {
public:
    Repairer(const RepetitionRepairInput& input, WordUses& uses, const Dictionary& dictionary)
        : in_(input), uses_(uses), dictionary_(dictionary) {}

    // Gives one level another word instead of `word`; false when no candidate fits.
    bool Replace(LevelDefinition& level, LanguageCode code, const std::string& word, int cap) {
        Sequence* sequence = SequenceWith(level, code, word);
        if (!sequence) return false;
        const WordRules& rules = RulesOf(code);
        std::unordered_set<std::string> taken;
        for (const auto& s : level.sequences) {
            const std::string& other = s.GetWord(code);
            if (&s == sequence) continue;
            taken.insert(other);
            for (const std::string& r : rules.Relatives(other)) taken.insert(r);
        }
        const BlockList* blocked = nullptr;
        if (in_.blockLists)
            if (auto it = in_.blockLists->find(code); it != in_.blockLists->end()) blocked = &it->second;
        const int grade = GradeOf(code, word);
        std::vector<const Candidate*> order;
        for (const Candidate& c : CandidatesOf(code, CharCount(word))) {
            if (c.word == word || taken.count(c.word) || static_cast<int>(uses_.Uses(code, c.word)) + 1 > cap) continue;
            if (blocked && blocked->Blocks(c.word)) continue;
            order.push_back(&c);
        }
        // A word of the old one's grade keeps the level's difficulty; among those the least
        // used spreads the uses.
        std::sort(order.begin(), order.end(), [&](const Candidate* a, const Candidate* b) {
            const int da = std::abs(a->grade - grade), db = std::abs(b->grade - grade);
            if (da != db) return da < db;
            const size_t ua = uses_.Uses(code, a->word), ub = uses_.Uses(code, b->word);
            return ua != ub ? ua < ub : a->word < b->word;
        });
        int tries = 0;
        for (const Candidate* c : order) {
            if (++tries > kTriesPerLevel) break;
            sequence->AddWord(code, c->word);
            if (!level.VerifyLevelWithResults(code, true).valid) continue;
            uses_.Remove(code, word, level.Id);
            uses_.Add(code, c->word, level.Id);
            LevelGenerator::FindAllPossibleWords(level, {code}, dictionary_);
            DropBlockedBonusWords(level, code, in_.blockLists);
            return true;
        }
        sequence->AddWord(code, word);
        return false;
    }

private:
    const WordRules& RulesOf(LanguageCode code) const {
        static const WordRules none;
        const auto it = in_.rules.find(code);
        return it == in_.rules.end() ? none : it->second;
    }

    int GradeOf(LanguageCode code, const std::string& word) {
        const auto& grades = Grades(code);
        const auto it = grades.find(word);
        return it == grades.end() ? 3 : it->second;
    }

    const std::unordered_map<std::string, int>& Grades(LanguageCode code) {
        auto [it, added] = grades_.try_emplace(code);
        if (added)
            if (auto lang = dictionary_.nounsFirstSet.find(code); lang != dictionary_.nounsFirstSet.end())
                for (const auto& [length, words] : lang->second)
                    for (const WordDifficulty& w : words) it->second.try_emplace(ToLowerUnicode(w.word), w.difficulty);
        return it->second;
    }

    const std::vector<Candidate>& CandidatesOf(LanguageCode code, size_t length) {
        auto [it, added] = candidates_.try_emplace({code, length});
        if (added)
            if (auto lang = dictionary_.nounsFirstSet.find(code); lang != dictionary_.nounsFirstSet.end())
                if (auto list = lang->second.find(static_cast<int32_t>(length)); list != lang->second.end()) {
                    std::unordered_set<std::string> seen;
                    for (const WordDifficulty& w : list->second) {
                        std::string word = ToLowerUnicode(w.word);
                        if (seen.insert(word).second) it->second.push_back({std::move(word), w.difficulty});
                    }
                }
        return it->second;
    }

    const RepetitionRepairInput& in_;
    WordUses& uses_;
    const Dictionary& dictionary_;
    std::map<LanguageCode, std::unordered_map<std::string, int>> grades_;
    std::map<std::pair<LanguageCode, size_t>, std::vector<Candidate>> candidates_;
};

}  // namespace

RepetitionRepairResult RepairRepetition(const RepetitionRepairInput& input) {
    RepetitionRepairResult result;
    WordUses uses;
    std::unordered_map<int32_t, LevelDefinition*> byId;
    for (LevelDefinition* level : input.levels) {
        byId[level->Id] = level;
        for (const auto& s : level->sequences)
            for (const auto& w : s.words) uses.Add(w.code, w.word, level->Id);
    }
    const CapResult capped = ApplyRepetitionCap(uses, input.pools, input.cap);
    result.wordsOverCap = capped.violations.size();
    if (capped.violations.empty()) return result;

    WordListChoice choice;
    choice.definitionsPath = input.definitionsPath;
    for (const CapViolation& v : capped.violations)
        if (std::find(choice.languages.begin(), choice.languages.end(), v.code) == choice.languages.end())
            choice.languages.push_back(v.code);
    const GeneratorSetup setup = LoadGeneratorSetup(choice);
    Repairer repairer(input, uses, *setup.dictionary);

    for (const CapViolation& v : capped.violations) {
        int excess = static_cast<int>(uses.Uses(v.code, v.word)) - v.cap;
        // The newest levels first: the same choice every run, and the early ids (the first
        // packs' small boards, the tutorial's neighbours) keep their words.
        std::vector<int32_t> ids = v.levels;
        std::sort(ids.rbegin(), ids.rend());
        for (const int32_t id : ids) {
            if (excess <= 0) break;
            if (input.fixedIds.count(id)) continue;
            if (repairer.Replace(*byId.at(id), v.code, v.word, v.cap)) {
                ++result.wordsReplaced;
                --excess;
            }
        }
        if (excess > 0)
            result.unrepaired.push_back(std::string(LanguageLocale(v.code)) + " " + v.word + ": " +
                                        std::to_string(uses.Uses(v.code, v.word)) + " levels, cap " +
                                        std::to_string(v.cap));
    }
    return result;
}

}  // namespace plimsy
