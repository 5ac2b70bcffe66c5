#include "CatalogueReport.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "LevelDemand.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

using Grades = std::unordered_map<std::string, std::string>;

void ReadGrades(const std::string& file, bool secondList, Grades& grades) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::string text;
    try {
        text = TextFile::Read(file);
    } catch (const DataError&) {
        return;
    }
    for (const auto line : SplitLines(text)) {
        const auto trimmed = Trim(line);
        if (trimmed.empty()) continue;
        const size_t space = trimmed.find_first_of(" \t");
        const std::string word = ToLowerUnicode(trimmed.substr(0, space));
        std::string grade = "1";
        if (space != std::string_view::npos) grade = std::string(Trim(trimmed.substr(space)));
        if (secondList) grades.try_emplace(word, "set2");
        else grades[word] = grade;
    }
}

// 0, 1, 2 as listed in nouns.txt, "set2" for words found only in nouns2.txt.
Grades LoadGrades(const std::string& wordsDir, LanguageCode code) {
    Grades grades;
    const std::string folder = wordsDir + "/" + std::string(LanguageLocale(code));
    ReadGrades(folder + "/nouns.txt", false, grades);
    ReadGrades(folder + "/nouns2.txt", true, grades);
    return grades;
}

struct LanguageCount {
    LanguageFigures figures;
    std::unordered_map<std::string, size_t> uses;
};

void CountLevel(const LevelEntry& entry, LevelDefinition& level, LanguageCode code, const Grades& grades,
                LanguageCount& count) {
    LanguageFigures& f = count.figures;
    ++f.levels;
    const auto words = entry.HiddenWords(code);
    f.hiddenWords.Add(words.size());
    for (const auto w : words) {
        const std::string word(w);
        ++count.uses[word];
        const auto it = grades.find(word);
        ++f.gradeMix[it == grades.end() ? "unlisted" : "grade " + it->second];
    }
    size_t bonus = 0;
    for (auto& lw : level.allWords)
        if (lw.code == code) bonus = lw.Trie().WordCount();
    f.bonusWords.Add(bonus);
}

void SummariseRepetition(LanguageCount& count) {
    LanguageFigures& f = count.figures;
    std::vector<std::pair<std::string, size_t>> repeated(count.uses.begin(), count.uses.end());
    std::sort(repeated.begin(), repeated.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    f.distinctHiddenWords = repeated.size();
    for (const auto& [word, n] : repeated) {
        if (n == 1) ++f.usedOnce;
        if (n >= 2) ++f.usedTwiceOrMore;
        if (n >= 5) ++f.usedFiveTimesOrMore;
    }
    repeated.resize(std::min<size_t>(repeated.size(), 10));
    f.mostUsed = std::move(repeated);
}

std::map<LanguageCode, LanguageFigures> LanguageReports(const ShippedCatalogue& catalogue,
                                                        const std::string& wordsDir) {
    std::map<LanguageCode, Grades> grades;
    for (const auto& store : catalogue.Stores())
        for (const LanguageCode code : store->Languages())
            if (!grades.count(code)) grades[code] = LoadGrades(wordsDir, code);
    std::map<LanguageCode, LanguageCount> counts;
    for (const auto& store : catalogue.Stores())
        store->ForEachLevel([&](const LevelEntry& entry, LevelDefinition& level) {
            for (const LanguageCode code : store->Languages())
                CountLevel(entry, level, code, grades[code], counts[code]);
        });
    std::map<LanguageCode, LanguageFigures> out;
    for (auto& [code, count] : counts) {
        SummariseRepetition(count);
        out[code] = std::move(count.figures);
    }
    return out;
}

const char* ModeName(GameModeType type) {
    return type == GameModeType::Core ? "core" : type == GameModeType::Daily ? "daily" : "event";
}

ModeFigures ModeReport(const GameModeData& mode) {
    ModeFigures m;
    m.name = ModeName(mode.Type);
    m.store = mode.typeLevels->Folder();
    m.levels = mode.typeLevels->Entries().size();
    m.languages = mode.typeLevels->Languages();
    for (const LevelEntry& e : mode.typeLevels->Entries())
        ++m.levelsByKind[LevelKind{e.width, e.height, e.difficulty, e.nounSetUsed > 0}.ToString() +
                         (e.useAsRandomLevel ? "" : " (fixed)")];
    return m;
}

PackFigures PackReport(const std::string& mode, const LevelPack& p, bool comingSoon) {
    const size_t n = p.packLevels.size();
    return {mode, p.id,       p.packName,
            n,    comingSoon, "level_" + std::to_string(p.id) + "_" + std::to_string(n > 0 ? n - 1 : 0)};
}

// Reviewed words, family pairs and the cap, from the index's hidden words.
void VocabularyFigures(const ShippedCatalogue& catalogue, const std::string& wordsDir, CatalogueReport& report) {
    std::vector<LanguageCode> languages;
    for (const auto& [code, f] : report.languages) languages.push_back(code);
    std::map<LanguageCode, WordRules> rules;
    try {
        rules = LoadAllWordRules(wordsDir, languages);
    } catch (const DataError& e) {
        report.capNote = e.what();
    }
    WordUses uses;
    for (const GameModeData& mode : catalogue.Modes()) {
        const bool capped = mode.Type != GameModeType::Event;
        for (const LevelEntry& e : mode.typeLevels->Entries())
            for (const LanguageCode code : mode.typeLevels->Languages()) {
                LanguageFigures& f = report.languages[code];
                std::vector<std::string> words;
                for (const auto w : e.HiddenWords(code)) words.emplace_back(w);
                for (const std::string& w : words) {
                    if (capped) uses.Add(code, w, e.Id);
                    if (rules[code].IsReviewed(w)) ++f.reviewedHidden;
                }
                f.familyPairs += FamilyPairs(words, rules[code]).size();
            }
    }
    if (report.capNote) return;
    try {
        const CapResult cap = ApplyRepetitionCap(uses, LoadCandidatePools(wordsDir, languages, rules),
                                                 report.repetitionCap);
        for (const auto& [code, figures] : cap.figures) {
            LanguageFigures& f = report.languages[code];
            f.cap = figures;
            for (const auto& [length, figure] : figures) f.wordsOverCap += figure.wordsOverCap;
        }
    } catch (const DataError& e) {
        report.capNote = e.what();
    }
}

}  // namespace

void FigureSpread::Add(size_t n) {
    min = count == 0 ? n : std::min(min, n);
    max = std::max(max, n);
    ++count;
    total += n;
}

CatalogueReport ReportOnCatalogue(const ShippedCatalogue& catalogue, const std::string& wordsDir) {
    CatalogueReport report;
    try {
        report.languages = LanguageReports(catalogue, wordsDir);
    } catch (const DataError& e) {
        report.error = e.what();
        return report;
    }
    VocabularyFigures(catalogue, wordsDir, report);
    for (auto& [code, figures] : SimulateJourneys(catalogue.Mode(GameModeType::Core), report.journey))
        report.languages[code].journey = figures;
    for (const GameModeData& mode : catalogue.Modes()) {
        report.modes.push_back(ModeReport(mode));
        if (mode.Type == GameModeType::Event) continue;
        for (const auto& c : mode.packBundle.allGamePacks)
            for (const auto& p : c.packs) report.packs.push_back(PackReport(report.modes.back().name, p, false));
        for (const auto& p : mode.packBundle.comingSoonPack.packs)
            report.packs.push_back(PackReport(report.modes.back().name, p, true));
    }
    return report;
}

}  // namespace plimsy
