#include "VocabularyRules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "LevelGeneration/DataError.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

std::string LocaleFolder(const std::string& wordsDir, LanguageCode code) {
    return (fs::path(wordsDir) / std::string(LanguageLocale(code))).string();
}

void ReadCandidates(const std::string& path, std::unordered_set<std::string>& words) {
    std::string text;
    try {
        text = TextFile::Read(path);
    } catch (const DataError& e) {
        throw DataError(path + ": " + e.what());
    }
    for (const auto line : SplitLines(text)) {
        const auto trimmed = Trim(line);
        if (trimmed.empty()) continue;
        words.insert(ToLowerUnicode(trimmed.substr(0, trimmed.find_first_of(" \t"))));
    }
}

}  // namespace

int RepetitionCap::Of(size_t uses, size_t candidates) const {
    if (candidates == 0) return floor;
    const double scaled = factor * static_cast<double>(uses) / static_cast<double>(candidates);
    return std::max(floor, static_cast<int>(std::ceil(scaled - 1e-9)));
}

size_t CandidatePools::Of(LanguageCode code, size_t length) const {
    const auto language = counts.find(code);
    if (language == counts.end()) return 0;
    const auto it = language->second.find(length);
    return it == language->second.end() ? 0 : it->second;
}

std::map<LanguageCode, WordRules> LoadAllWordRules(const std::string& wordsDir,
                                                   const std::vector<LanguageCode>& languages) {
    std::map<LanguageCode, WordRules> rules;
    for (const LanguageCode code : languages) rules[code] = LoadWordRules(LocaleFolder(wordsDir, code));
    return rules;
}

CandidatePools LoadCandidatePools(const std::string& wordsDir, const std::vector<LanguageCode>& languages,
                                  const std::map<LanguageCode, WordRules>& rules) {
    CandidatePools pools;
    for (const LanguageCode code : languages) {
        const std::string folder = LocaleFolder(wordsDir, code);
        const std::string nouns = folder + "/nouns.txt";
        std::error_code ec;
        if (!fs::exists(nouns, ec))
            throw DataError(nouns + " is missing: the candidates of the repetition cap come from it");
        std::unordered_set<std::string> words;
        ReadCandidates(nouns, words);
        if (fs::exists(folder + "/nouns2.txt", ec)) ReadCandidates(folder + "/nouns2.txt", words);
        const auto language = rules.find(code);
        auto& counts = pools.counts[code];
        for (const std::string& w : words)
            if (language == rules.end() || !language->second.IsReviewed(w)) ++counts[CharCount(w)];
    }
    return pools;
}

void WordUses::Add(LanguageCode code, const std::string& word, int32_t levelId) {
    levels_[code][word].push_back(levelId);
    ++lengthUses_[code][CharCount(word)];
}

void WordUses::Remove(LanguageCode code, const std::string& word, int32_t levelId) {
    auto& ids = levels_[code][word];
    const auto it = std::find(ids.begin(), ids.end(), levelId);
    if (it == ids.end()) return;
    ids.erase(it);
    --lengthUses_[code][CharCount(word)];
}

size_t WordUses::Uses(LanguageCode code, const std::string& word) const {
    const auto language = levels_.find(code);
    if (language == levels_.end()) return 0;
    const auto it = language->second.find(word);
    return it == language->second.end() ? 0 : it->second.size();
}

size_t WordUses::LengthUses(LanguageCode code, size_t length) const {
    const auto language = lengthUses_.find(code);
    if (language == lengthUses_.end()) return 0;
    const auto it = language->second.find(length);
    return it == language->second.end() ? 0 : it->second;
}

CapResult ApplyRepetitionCap(const WordUses& uses, const CandidatePools& pools, const RepetitionCap& cap) {
    CapResult result;
    for (const auto& [code, words] : uses.Levels()) {
        auto& figures = result.figures[code];
        std::vector<CapViolation> over;
        for (const auto& [word, levels] : words) {
            if (levels.empty()) continue;
            const size_t length = CharCount(word);
            const size_t candidates = pools.Of(code, length);
            if (candidates == 0) continue;
            CapFigure& f = figures[length];
            if (f.candidates == 0) {
                f.candidates = candidates;
                f.uses = uses.LengthUses(code, length);
                f.cap = cap.Of(f.uses, candidates);
            }
            if (levels.size() > f.mostUses || (levels.size() == f.mostUses && word < f.mostUsed)) {
                f.mostUses = levels.size();
                f.mostUsed = word;
            }
            if (static_cast<int>(levels.size()) > f.cap) {
                ++f.wordsOverCap;
                CapViolation v{code, word, levels.size(), f.cap, levels};
                std::sort(v.levels.begin(), v.levels.end());
                over.push_back(std::move(v));
            }
        }
        std::sort(over.begin(), over.end(), [](const CapViolation& a, const CapViolation& b) {
            const auto ea = static_cast<int>(a.uses) - a.cap, eb = static_cast<int>(b.uses) - b.cap;
            return ea != eb ? ea > eb : a.word < b.word;
        });
        result.violations.insert(result.violations.end(), over.begin(), over.end());
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> FamilyPairs(const std::vector<std::string>& words,
                                                             const WordRules& rules) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (rules.FamilyCount() == 0) return pairs;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j)
            if (rules.SameFamily(words[i], words[j])) pairs.emplace_back(words[i], words[j]);
    return pairs;
}

}  // namespace plimsy
