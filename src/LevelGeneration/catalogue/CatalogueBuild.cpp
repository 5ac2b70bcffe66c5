#include "CatalogueBuild.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "AuthoringFiles.h"
#include "CatalogueChecker.h"
#include "CatalogueDesign.h"
#include "LevelDemand.h"
#include "RepetitionRepair.h"
#include "VocabularyRules.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "platform/DateTime.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using BlockLists = std::map<LanguageCode, BlockList>;
using LevelsByName = std::map<std::string, std::vector<LevelDefinition>>;

constexpr const char* kSizeClasses[] = {"Small", "Medium", "Big"};

struct GatheredLevels {
    LevelsByName byMode;  // core, daily, event: what the stores get
    LevelsByName byRole;  // tutorial, day-Small, day-Medium, day-Big: set apart until placed
};

// Bonus words on the block list are taken out of the level's tree: they stay traceable but
// earn nothing and are never shown as found.
size_t RemoveBlockedBonusWords(LevelDefinition& level, const BlockLists& lists) {
    size_t removed = 0;
    for (auto& lw : level.allWords) {
        const auto it = lists.find(lw.code);
        if (it == lists.end() || it->second.words.empty()) continue;
        std::vector<std::string> keep;
        bool changed = false;
        for (const auto& w : lw.Trie().AllWords()) {
            std::string word = U32ToUtf8(w);
            if (it->second.Blocks(word)) {
                changed = true;
                ++removed;
            } else {
                keep.push_back(std::move(word));
            }
        }
        if (changed) lw.CreateTrie(keep);
    }
    return removed;
}

bool HasBlockedHiddenWord(const LevelDefinition& level, const BlockLists& lists) {
    for (const auto& s : level.sequences)
        for (const auto& w : s.words) {
            const auto it = lists.find(w.code);
            if (it != lists.end() && it->second.Blocks(w.word)) return true;
        }
    return false;
}

// Hidden words as "language:word", so the same spelling in two languages stays apart.
std::set<std::string> WordsOf(const LevelDefinition& level) {
    std::set<std::string> out;
    for (const auto& s : level.sequences)
        for (const auto& w : s.words) out.insert(std::to_string(static_cast<int>(w.code)) + ":" + w.word);
    return out;
}

bool SharesAWord(const std::set<std::string>& words, const std::set<std::string>& taken) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return taken.count(w) > 0; });
}

using RulesByLanguage = std::map<LanguageCode, WordRules>;

bool BreaksWordRules(const LevelDefinition& level, const RulesByLanguage& rules) {
    for (const auto& [code, r] : rules) {
        std::vector<std::string> words;
        for (const auto& s : level.sequences) words.push_back(s.GetWord(code));
        for (const auto& w : words)
            if (r.IsReviewed(w)) return true;
        if (!FamilyPairs(words, r).empty()) return true;
    }
    return false;
}

BlockLists LoadBlockLists(const std::string& dataDir, CatalogueBuildResult& result) {
    BlockLists lists;
    for (int i = 0; i < kLanguageCount; ++i) {
        const auto code = static_cast<LanguageCode>(i);
        lists[code] = LoadBlockList(dataDir + "/words", code);
        if (!lists[code].present) result.unscreened.push_back(code);
    }
    return lists;
}

// The level files of a batch folder, in id order.
std::vector<std::string> GeneratedLevelFiles(const std::string& folder) {
    std::vector<std::pair<int, std::string>> files;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        if (IsGeneratedLevelFileName(name)) files.emplace_back(std::atoi(name.c_str() + 6), item.path().string());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> paths;
    for (auto& [id, path] : files) paths.push_back(std::move(path));
    return paths;
}

void PrepareForStore(LevelDefinition& level, const std::string& mode) {
    level.gameModeType = mode == "core"    ? GameModeType::Core
                         : mode == "daily" ? GameModeType::Daily
                                           : GameModeType::Event;
    level.useAsRandomLevel = true;
    level.showHint = false;
    level.dailyDate.clear();
    level.selectedLanguage = LanguageCode::English;
    level.name = mode + "-" + std::to_string(level.Id);
}

void GatherJob(const json& job, const BlockLists& blockLists, const RulesByLanguage& rules, GatheredLevels& gathered,
               CatalogueBuildResult& result) {
    const std::string mode = job.at("mode").get<std::string>();
    const std::string role = job.at("role").get<std::string>();
    const std::vector<std::string> files = GeneratedLevelFiles(job.at("output").get<std::string>());
    if (static_cast<int>(files.size()) < job.at("count").get<int>())
        result.shortJobs.push_back({job.at("name").get<std::string>(), files.size(), job.at("count").get<int>()});
    for (const std::string& file : files) {
        LevelDefinition level = LoadLevelFile(file);
        if (HasBlockedHiddenWord(level, blockLists)) {
            ++result.droppedForBlockedHiddenWords;
            continue;
        }
        if (BreaksWordRules(level, rules)) {
            ++result.droppedForWordRules;
            continue;
        }
        result.removedBlockedBonusWords += RemoveBlockedBonusWords(level, blockLists);
        PrepareForStore(level, mode);
        (role == "pool" ? gathered.byMode[mode] : gathered.byRole[role]).push_back(std::move(level));
    }
}

GatheredLevels GatherJobs(const json& manifest, const BlockLists& blockLists, const RulesByLanguage& rules,
                          const CatalogueBuildOptions& options, CatalogueBuildResult& result) {
    GatheredLevels gathered;
    const json& jobs = manifest.at("jobs");
    if (options.onProgress) options.onProgress(0, jobs.size());
    size_t done = 0;
    for (const auto& job : jobs) {
        GatherJob(job, blockLists, rules, gathered, result);
        if (options.onProgress) options.onProgress(++done, jobs.size());
    }
    return gathered;
}

// ---- tutorial ------------------------------------------------------------------------------
// The first levels of the first pack, shown with the tracing hand. They are served by the
// pack's overrides and resumed by id, never drawn at random.

int TutorialCount(const CatalogueDesign& design) {
    return design.root.at("core").at("tutorial").at("levels").get<int>();
}

std::string TutorialFile(const CatalogueDesign& design, int k) {
    return design.folder + "/tutorial/level-" + std::to_string(k + 1) + ".json";
}

bool ShippedTutorialPresent(const CatalogueDesign& design) {
    for (int k = 0; k < TutorialCount(design); ++k) {
        std::error_code ec;
        if (!fs::exists(TutorialFile(design, k), ec)) return false;
    }
    return true;
}

void KeepShippedTutorial(const CatalogueDesign& design, const BlockLists& blockLists, const RulesByLanguage& rules,
                         GatheredLevels& gathered, CatalogueBuildResult& result) {
    for (int k = 0; k < TutorialCount(design); ++k) {
        const std::string file = TutorialFile(design, k);
        LevelDefinition level = LoadLevelFile(file);
        if (HasBlockedHiddenWord(level, blockLists))
            throw DataError(file +
                            ": a hidden word is now on a block list; pick new tutorial levels with --new-tutorial");
        if (BreaksWordRules(level, rules))
            throw DataError(file +
                            ": a hidden word is now reviewed, or two are of one family; pick new tutorial levels "
                            "with --new-tutorial");
        // A word blocked since the level was made leaves its tree; the board stays as it is.
        if (const size_t removed = RemoveBlockedBonusWords(level, blockLists)) {
            result.removedBlockedBonusWords += removed;
            SaveLevelFile(file, level);
        }
        result.tutorialFiles.push_back(file);
        gathered.byMode["core"].push_back(std::move(level));
    }
}

using CandidateGrades = std::map<LanguageCode, std::map<std::string, int>>;

// The grades of nouns.txt ("word grade" per line, 0 the commonest) of each language.
CandidateGrades LoadCandidateGrades(const std::string& dataDir, const std::vector<LanguageCode>& languages) {
    CandidateGrades grades;
    for (const LanguageCode code : languages) {
        const std::string path = dataDir + "/words/" + std::string(LanguageLocale(code)) + "/nouns.txt";
        std::string text;
        try {
            text = TextFile::Read(path);
        } catch (const DataError& e) {
            throw DataError(path + ": " + e.what());
        }
        for (const auto line : SplitLines(text)) {
            const auto trimmed = Trim(line);
            const size_t space = trimmed.find_first_of(" \t");
            if (space == std::string_view::npos) continue;
            grades[code][ToLowerUnicode(trimmed.substr(0, space))] = std::atoi(
                std::string(Trim(trimmed.substr(space))).c_str());
        }
    }
    return grades;
}

// Words missing from a list rank below its rarest grade.
int GradeOf(const CandidateGrades& grades, LanguageCode code, const std::string& word) {
    constexpr int kUnlisted = 3;
    const auto language = grades.find(code);
    if (language == grades.end()) return kUnlisted;
    const auto it = language->second.find(word);
    return it == language->second.end() ? kUnlisted : it->second;
}

int GradeSum(const LevelDefinition& level, const CandidateGrades& grades) {
    int sum = 0;
    for (const auto& s : level.sequences)
        for (const auto& w : s.words) sum += GradeOf(grades, w.code, w.word);
    return sum;
}

// The tutorial levels teach the game: of the candidates, those with the commonest words (the
// lowest sum of candidate-list grades over all languages) are taken, and as they are played
// one after the other they share no hidden word.
std::vector<LevelDefinition> PickTutorialLevels(const std::vector<LevelDefinition>& candidates,
                                                const CandidateGrades& grades, int count) {
    std::vector<const LevelDefinition*> order;
    for (const LevelDefinition& c : candidates) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [&](const LevelDefinition* a, const LevelDefinition* b) {
        return GradeSum(*a, grades) < GradeSum(*b, grades);
    });
    // The first board shows that a board hides several words, and that finding one does not end
    // it: it holds three at least where any candidate does.
    constexpr size_t kFirstLevelWords = 3;
    const bool firstCanHoldThree = std::any_of(order.begin(), order.end(), [&](const LevelDefinition* c) {
        return c->sequences.size() >= kFirstLevelWords;
    });
    std::vector<LevelDefinition> picked;
    std::set<std::string> taken;
    if (firstCanHoldThree && count > 0) {
        const auto first = std::find_if(order.begin(), order.end(), [&](const LevelDefinition* c) {
            return c->sequences.size() >= kFirstLevelWords;
        });
        const auto words = WordsOf(**first);
        taken.insert(words.begin(), words.end());
        picked.push_back(**first);
        order.erase(first);
    }
    for (const LevelDefinition* candidate : order) {
        if (static_cast<int>(picked.size()) == count) break;
        const auto words = WordsOf(*candidate);
        if (SharesAWord(words, taken)) continue;
        taken.insert(words.begin(), words.end());
        picked.push_back(*candidate);
    }
    if (static_cast<int>(picked.size()) < count)
        throw DataError("catalogue build: only " + std::to_string(picked.size()) +
                        " tutorial levels without a shared word were made, " + std::to_string(count) + " needed");
    return picked;
}

void WriteNewTutorial(const CatalogueDesign& design, std::vector<LevelDefinition> picked, GatheredLevels& gathered,
                      CatalogueBuildResult& result) {
    const int firstId = design.root.at("ids").at("tutorial").get<int>();
    for (size_t k = 0; k < picked.size(); ++k) {
        LevelDefinition& level = picked[k];
        level.Id = firstId + static_cast<int>(k);
        level.name = "tutorial-" + std::to_string(k + 1);
        level.showHint = true;
        level.useAsRandomLevel = false;
        const std::string file = TutorialFile(design, static_cast<int>(k));
        std::error_code ec;
        fs::create_directories(fs::path(file).parent_path(), ec);
        SaveLevelFile(file, level);
        result.tutorialFiles.push_back(file);
        gathered.byMode["core"].push_back(std::move(level));
    }
}

// Once shipped they stay: the hand's path, the scripted sessions and the players who are in
// the middle of one all rely on these exact boards. Only newTutorial picks them again.
void PlaceTutorial(const CatalogueDesign& design, const CatalogueBuildOptions& options, const BlockLists& blockLists,
                   const RulesByLanguage& rules, GatheredLevels& gathered, CatalogueBuildResult& result) {
    result.tutorialKept = !options.newTutorial && ShippedTutorialPresent(design);
    if (result.tutorialKept) {
        KeepShippedTutorial(design, blockLists, rules, gathered, result);
        return;
    }
    const CandidateGrades grades = LoadCandidateGrades(options.dataDir, design.languages);
    WriteNewTutorial(design, PickTutorialLevels(gathered.byRole["tutorial"], grades, TutorialCount(design)), gathered,
                     result);
}

// ---- days ----------------------------------------------------------------------------------

// The first unused level of the list sharing no word with the day's others, else the first
// unused one.
std::optional<size_t> PickDayLevel(const std::vector<LevelDefinition>& list, const std::vector<bool>& used,
                                   const std::set<std::string>& dayWords) {
    std::optional<size_t> fallback;
    for (size_t i = 0; i < list.size(); ++i) {
        if (used[i]) continue;
        if (!fallback) fallback = i;
        if (!SharesAWord(WordsOf(list[i]), dayWords)) return i;
    }
    return fallback;
}

// A Small, a Medium and a Big level for each day, the three sharing no hidden word. Day
// levels beyond the range stay as undated levels of the same sizes; days past the planned day
// levels (a range extended at build time) take undated daily levels of the day levels' size.
// Returns the day levels that could not be given.
size_t AssignDays(const CatalogueDesign& design, const std::string& until, GatheredLevels& gathered) {
    const DailyRange range = DailyRangeOfDesign(design, until);
    std::vector<LevelDefinition>& pool = gathered.byMode["daily"];
    std::map<std::string, std::vector<bool>> used;
    std::map<std::string, std::vector<size_t>> spare;  // indexes into pool, by size class
    for (const char* s : kSizeClasses) {
        const auto& list = gathered.byRole[std::string("day-") + s];
        used[s].assign(list.size(), false);
        if (list.empty()) continue;
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i].width == list.front().width && pool[i].height == list.front().height &&
                pool[i].dailyDate.empty())
                spare[s].push_back(i);
    }
    std::vector<bool> spareUsed(pool.size(), false);
    size_t missing = 0;
    for (DateTime d = range.from; d <= range.to; d = d.AddDays(1)) {
        std::set<std::string> dayWords;
        for (const char* s : kSizeClasses) {
            auto& list = gathered.byRole[std::string("day-") + s];
            LevelDefinition* level = nullptr;
            if (const std::optional<size_t> pick = PickDayLevel(list, used[s], dayWords)) {
                used[s][*pick] = true;
                level = &list[*pick];
            } else {
                // The same rule as for the day levels, over the spare ones.
                std::optional<size_t> fallback;
                for (size_t i : spare[s]) {
                    if (spareUsed[i]) continue;
                    if (!fallback) fallback = i;
                    if (!SharesAWord(WordsOf(pool[i]), dayWords)) {
                        fallback = i;
                        break;
                    }
                }
                if (fallback) {
                    spareUsed[*fallback] = true;
                    level = &pool[*fallback];
                }
            }
            if (!level) {
                ++missing;
                continue;
            }
            level->dailyDate = d.ToIsoDate();
            level->dailySize = SizeClassOf(level->width);
            const auto words = WordsOf(*level);
            dayWords.insert(words.begin(), words.end());
        }
    }
    for (const char* s : kSizeClasses)
        for (auto& level : gathered.byRole[std::string("day-") + s])
            gathered.byMode["daily"].push_back(std::move(level));
    return missing;
}

// ---- counts and stores ---------------------------------------------------------------------

// Every kind a template or fallback asks for must have its count.
std::vector<std::string> ShortKinds(const json& manifest, LevelsByName& byMode, size_t daysMissing) {
    std::vector<std::string> shortKinds;
    for (const auto& n : manifest.at("needs")) {
        const std::string mode = n.at("mode").get<std::string>();
        const int w = n.at("width").get<int>(), h = n.at("height").get<int>();
        const auto d = static_cast<Difficulty>(n.at("difficulty").get<int>());
        const bool set2 = n.at("set2").get<bool>();
        const int need = n.at("need").get<int>();
        const auto& levels = byMode[mode];
        const auto have = std::count_if(levels.begin(), levels.end(), [&](const LevelDefinition& l) {
            return l.useAsRandomLevel && l.width == w && l.height == h && l.difficulty == d &&
                   (set2 || l.nounSetUsed <= 0);
        });
        if (have < need)
            shortKinds.push_back(mode + " " + LevelKind{w, h, d, set2}.ToString() + ": " + std::to_string(have) +
                                 " of " + std::to_string(need));
    }
    if (daysMissing > 0) shortKinds.push_back("daily: " + std::to_string(daysMissing) + " day levels missing");
    return shortKinds;
}

void WriteStores(const std::string& dataDir, const CatalogueDesign& design, LevelsByName& byMode,
                 CatalogueBuildResult& result) {
    const std::map<std::string, std::vector<LanguageCode>> storeLanguages = {{"core", design.languages},
                                                                             {"daily", design.languages},
                                                                             {"event", {LanguageCode::English}}};
    for (const auto& [mode, languages] : storeLanguages) {
        try {
            result.stores[mode] = LevelStoreWriter::Write(dataDir + "/levels/" + mode, languages, byMode[mode]);
        } catch (const DataError& e) {
            throw DataError(dataDir + "/levels/" + mode + ": " + e.what());
        }
    }
}

// Every level that ships from the candidate lists (core, daily and the day levels) is counted;
// the tutorial's boards and words stay as they are.
void HoldRepetitionCap(const CatalogueBuildOptions& options, const CatalogueDesign& design,
                       const BlockLists& blockLists, const RulesByLanguage& rules, GatheredLevels& gathered,
                       CatalogueBuildResult& result) {
    RepetitionRepairInput input;
    for (const char* mode : {"core", "daily"})
        for (LevelDefinition& level : gathered.byMode[mode]) {
            input.levels.push_back(&level);
            if (!level.useAsRandomLevel) input.fixedIds.insert(level.Id);
        }
    for (const char* s : kSizeClasses)
        for (LevelDefinition& level : gathered.byRole[std::string("day-") + s]) input.levels.push_back(&level);
    input.pools = LoadCandidatePools(options.dataDir + "/words", design.languages, rules);
    input.rules = rules;
    input.blockLists = &blockLists;
    input.definitionsPath = options.dataDir + "/authoring/game-definitions.json";
    const RepetitionRepairResult repair = RepairRepetition(input);
    result.wordsOverCap = repair.wordsOverCap;
    result.capWordsReplaced = repair.wordsReplaced;
    result.overCap = repair.unrepaired;
}

void Build(const CatalogueBuildOptions& options, CatalogueBuildResult& result) {
    const json manifest = ReadJsonFile(options.workDir + "/manifest.json");
    const CatalogueDesign design = LoadCatalogueDesign(manifest.at("design").get<std::string>());
    const BlockLists blockLists = LoadBlockLists(options.dataDir, result);
    const RulesByLanguage rules = LoadAllWordRules(options.dataDir + "/words", design.languages);
    GatheredLevels gathered = GatherJobs(manifest, blockLists, rules, options, result);
    PlaceTutorial(design, options, blockLists, rules, gathered, result);
    HoldRepetitionCap(options, design, blockLists, rules, gathered, result);
    if (!result.overCap.empty() && !options.force)
        throw DataError("catalogue build: " + std::to_string(result.overCap.size()) +
                        " words stay above the repetition cap (make more levels, or --force to write anyway)");
    const size_t daysMissing = AssignDays(design, options.dailyUntil, gathered);
    result.shortKinds = ShortKinds(manifest, gathered.byMode, daysMissing);
    if (!result.shortKinds.empty() && !options.force)
        throw DataError("catalogue build: " + std::to_string(result.shortKinds.size()) +
                        " kinds of level are short (rerun the jobs that fell short, or --force to write anyway)");
    WriteStores(options.dataDir, design, gathered.byMode, result);
}

}  // namespace

CatalogueBuildResult BuildCatalogue(const CatalogueBuildOptions& options) {
    CatalogueBuildResult result;
    try {
        Build(options, result);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace plimsy
