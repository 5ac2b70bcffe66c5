#include "PlayerJourney.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "LevelDemand.h"
#include "LevelSelectHelper.h"
#include "LevelGeneration/Text.h"
#include "platform/Random.h"

namespace plimsy {
namespace {

// The player's list of recently found words: oldest dropped first, as the player record does.
class RecentWords {
public:
    explicit RecentWords(size_t limit) : limit_(limit) {}
    void Add(const std::string& word) {
        if (limit_ == 0) return;
        if (order_.size() >= limit_) {
            if (auto it = counts_.find(order_.front()); it != counts_.end() && --it->second == 0) counts_.erase(it);
            order_.pop_front();
        }
        order_.push_back(word);
        ++counts_[word];
    }
    bool HoldsAny(const LevelEntry& e, LanguageCode code) const {
        for (const auto w : e.HiddenWords(code))
            if (counts_.count(std::string(w))) return true;
        return false;
    }

private:
    size_t limit_;
    std::deque<std::string> order_;
    std::unordered_map<std::string, int> counts_;
};

struct Met {
    std::string word;
    size_t pack;
};

// The candidates of a place as the core game mode gathers them, fallbacks included.
std::vector<const LevelEntry*> Candidates(const LevelStore& store, const LevelTemplate& t, Difficulty difficulty,
                                          GridPosition size) {
    auto list = store.GetLevels(size.x, size.y, difficulty, t.NounSet2Levels);
    if (!list.empty()) return list;
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}) {
        auto more = store.GetLevels(size.x, size.y, d, t.NounSet2Levels);
        list.insert(list.end(), more.begin(), more.end());
    }
    if (!list.empty()) return list;
    for (const GridPosition s : {GridPosition{size.x, size.y - 1}, GridPosition{size.x - 1, size.y - 1}}) {
        auto more = store.GetLevels(s.x, s.y, difficulty, t.NounSet2Levels);
        list.insert(list.end(), more.begin(), more.end());
    }
    return list;
}

std::vector<std::string> WordsOf(const LevelDefinition& level, LanguageCode code) {
    std::vector<std::string> words;
    for (const auto& s : level.sequences) words.push_back(s.GetWord(code));
    return words;
}

// One walk through the packs; returns the words met in order with their pack index.
std::vector<Met> Walk(const GameModeData& core, LanguageCode code, const JourneyOptions& options, size_t& fallbacks) {
    const LevelStore& store = *core.typeLevels;
    RecentWords recent(options.recentWords);
    std::unordered_set<int32_t> played;
    std::vector<Met> met;
    size_t packIndex = 0;
    for (const auto& collection : core.packBundle.allGamePacks) {
        for (const LevelPack& pack : collection.packs) {
            for (const LevelTemplate& t : pack.packLevels) {
                std::vector<std::string> words;
                if (LevelDemand::ServedByOverride(t)) {
                    for (const auto& o : t.overrideLevels)
                        if (o.allLanguages && o.level) {
                            words = WordsOf(*o.level, code);
                            break;
                        }
                } else {
                    const Difficulty difficulty = t.RandomDifficulty ? LevelSelectHelper::GetRandomDifficulty()
                                                                     : t.difficulty;
                    const GridPosition size = t.RandomSize ? LevelSelectHelper::GetRandomBoardSize(t) : t.boardSize;
                    std::vector<const LevelEntry*> fresh;
                    for (const LevelEntry* e : Candidates(store, t, difficulty, size))
                        if (!played.count(e->Id)) fresh.push_back(e);
                    if (fresh.empty()) continue;
                    const LevelEntry* pick =
                        fresh[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(fresh.size())))];
                    if (recent.HoldsAny(*pick, code)) {
                        std::vector<const LevelEntry*> clean;
                        for (const LevelEntry* e : fresh)
                            if (!recent.HoldsAny(*e, code)) clean.push_back(e);
                        if (clean.empty()) ++fallbacks;
                        else pick = clean[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(clean.size())))];
                    }
                    played.insert(pick->Id);
                    for (const auto w : pick->HiddenWords(code)) words.emplace_back(w);
                }
                for (const std::string& w : words) {
                    recent.Add(w);
                    met.push_back({w, packIndex});
                }
            }
            ++packIndex;
        }
    }
    return met;
}

}  // namespace

std::map<LanguageCode, JourneyFigures> SimulateJourneys(const GameModeData& core, const JourneyOptions& options) {
    std::map<LanguageCode, JourneyFigures> out;
    if (!core.typeLevels) return out;
    for (const LanguageCode code : core.typeLevels->Languages()) {
        JourneyFigures& f = out[code];
        for (int j = 0; j < options.journeys; ++j) {
            Random::Seed(options.seed + j);
            size_t fallbacks = 0;
            const std::vector<Met> met = Walk(core, code, options, fallbacks);
            f.hiddenWords = met.size();
            f.recentWordFallbacks += static_cast<double>(fallbacks) / options.journeys;
            std::unordered_map<std::string, std::vector<size_t>> packsOf;
            size_t three = 0;
            std::unordered_set<std::string> distinctThree;
            for (const Met& m : met) {
                packsOf[m.word].push_back(m.pack);
                if (CharCount(m.word) == 3) {
                    ++three;
                    distinctThree.insert(m.word);
                }
            }
            f.threeLetterMet += static_cast<double>(three) / options.journeys;
            f.threeLetterDistinct += static_cast<double>(distinctThree.size()) / options.journeys;
            for (const auto& [word, packs] : packsOf) {
                if (packs.size() > f.mostMetTimes || (packs.size() == f.mostMetTimes && word < f.mostMet)) {
                    f.mostMetTimes = packs.size();
                    f.mostMet = word;
                }
                // packs ascend: slide a window of windowPacks packs over them.
                size_t begin = 0;
                for (size_t end = 0; end < packs.size(); ++end) {
                    while (packs[end] - packs[begin] >= static_cast<size_t>(options.windowPacks)) ++begin;
                    const size_t inWindow = end - begin + 1;
                    if (inWindow > f.mostInWindowTimes || (inWindow == f.mostInWindowTimes && word < f.mostInWindow)) {
                        f.mostInWindowTimes = inWindow;
                        f.mostInWindow = word;
                    }
                }
            }
        }
        f.levels = 0;
        for (const auto& collection : core.packBundle.allGamePacks)
            for (const LevelPack& pack : collection.packs) f.levels += pack.packLevels.size();
    }
    return out;
}

}  // namespace plimsy
