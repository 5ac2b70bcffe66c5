#include "LevelGenerator.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "GeneratorUtils.h"
#include "Text.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Session.h"

namespace plimsy {

namespace {

struct TuningsInUse {
    std::vector<LevelParameters> levelParams;
};

}  // namespace

std::vector<LevelParameters>& LevelGenerator::LevelParams() {
    return GameSession::Current().Get<TuningsInUse>().levelParams;
}

namespace {

constexpr int32_t kMaxSeed = 2147483647;

// The text drawing is costly on big boards; build it only when someone reads the log.
void LogLevelDrawing(const LevelDefinition& level) {
    if (Log::Enabled()) Log::Info(level.ToString());
}

void PlacePlaceholder(Grid& grid, Sequence& sequence, GridPosition position) {
    const auto order = static_cast<int32_t>(sequence.positions.size());
    grid.Set(position.x, position.y, Tile(std::to_string(order), order, position));
    sequence.positions.push_back(position);
}

// ChangeWord always draws from the second candidate set; a language that has none would
// never find a word there, so it draws from the first set instead.
bool HasSecondSet(const Dictionary& dictionary, LanguageCode language) {
    return dictionary.bothSets.count(language) > 0;
}

}  // namespace

// ---- Entry points -----------------------------------------------------------------------

bool LevelGenerator::GenerateRandomLevel(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                         int32_t height, const GameDefinitions& gameDefinition, int32_t holesAllowed,
                                         int32_t wordsInLevel, const Dictionary& dictionary, bool useNounsSet2,
                                         const std::vector<LanguageCode>& supportedLanguages,
                                         const LayoutFilter& acceptLayout) {
    FillLevelParams(gameDefinition);
    for (int attempt = 0; attempt < kLevelAttempts; ++attempt) {
        const LevelParameters& parameter = GetParameter(difficulty, width, height);
        if (!GenerateLevel(levelDefinition, parameter, width, height, difficulty, holesAllowed, wordsInLevel)) continue;
        if (acceptLayout && !acceptLayout(levelDefinition)) continue;
        if (!FillLevelWithRandomWords(levelDefinition, parameter, supportedLanguages, dictionary, useNounsSet2))
            continue;
        LogLevelDrawing(levelDefinition);
        FindAllPossibleWords(levelDefinition, supportedLanguages, dictionary);
        return true;
    }
    return false;
}

bool LevelGenerator::GenerateRandomLevelEvent(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                              int32_t height, const EventGameDefinition& gameDefinition,
                                              int32_t holesAllowed, int32_t wordsInLevel, const Dictionary& dictionary,
                                              bool useNounsSet2, const std::vector<LanguageCode>& supportedLanguages) {
    return GenerateRandomLevel(levelDefinition, difficulty, width, height, gameDefinition, holesAllowed, wordsInLevel,
                               dictionary, useNounsSet2, supportedLanguages);
}

bool LevelGenerator::GenerateLevelWithWords(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                            int32_t height, const GameDefinitions& gameDefinition,
                                            const std::vector<std::string>& wordsInLevel, LanguageCode language,
                                            int32_t holes) {
    FillLevelParams(gameDefinition);
    bool laidOut = false;
    for (int attempt = 0; attempt < kFixedWordsAttempts && !laidOut; ++attempt)
        laidOut = GenerateLevelFixedWords(levelDefinition, width, height, difficulty, wordsInLevel,
                                          GetParameter(difficulty, width, height), holes);
    if (!laidOut) {
        Log::Error("level is NOT valid");
        return false;
    }
    for (size_t i = 0; i < levelDefinition.sequences.size() && i < wordsInLevel.size(); ++i)
        levelDefinition.sequences[i].AddWord(language, ToLowerUnicode(wordsInLevel[i]));
    const bool valid = levelDefinition.VerifyLevelWithResults(language, false).valid;
    Log::Info(valid ? "level is valid" : "level is NOT valid");
    return valid;
}

bool LevelGenerator::FillLevelWithNewWords(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width,
                                           int32_t height, const GameDefinitions& gameDefinition,
                                           const std::vector<LanguageCode>& supportedLanguages,
                                           const Dictionary& dictionary, bool useSet2) {
    FillLevelParams(gameDefinition);
    const LevelParameters& parameter = GetParameter(difficulty, width, height);
    // A failed fill leaves a cleared word behind; the level keeps its old words instead.
    const std::vector<Sequence> before = levelDefinition.sequences;
    bool finished = false;
    for (int attempt = 0; attempt < kRefillAttempts && !finished; ++attempt)
        finished = FillLevelWithRandomWords(levelDefinition, parameter, supportedLanguages, dictionary, useSet2);
    if (finished) {
        LogLevelDrawing(levelDefinition);
    } else {
        Log::Error("Level not finished" + levelDefinition.name);
        levelDefinition.sequences = before;
    }
    FindAllPossibleWords(levelDefinition, supportedLanguages, dictionary);
    return finished;
}

bool LevelGenerator::ChangeWord(LevelDefinition& levelDefinition, Difficulty difficulty, int32_t width, int32_t height,
                                const GameDefinitions& gameDefinition,
                                const std::vector<LanguageCode>& supportedLanguages, const std::string& word,
                                const Dictionary& dictionary) {
    FillLevelParams(gameDefinition);
    const LevelParameters& parameter = GetParameter(difficulty, width, height);
    const std::vector<Sequence> before = levelDefinition.sequences;
    for (int attempt = 0; attempt < kRefillAttempts; ++attempt) {
        if (ChangeWord(levelDefinition, parameter, supportedLanguages, word, dictionary)) {
            LogLevelDrawing(levelDefinition);
            FindAllPossibleWords(levelDefinition, supportedLanguages, dictionary);
            return true;
        }
        // The failed attempt cleared the word; without it the next attempt would find nothing
        // to replace and "succeed" with an empty word.
        levelDefinition.sequences = before;
    }
    Log::Error("Level not finished" + levelDefinition.name);
    return false;
}

// ---- Tunings ----------------------------------------------------------------------------

void LevelGenerator::FillLevelParams(const GameDefinitions& definitions) {
    std::vector<LevelParameters>& inUse = LevelParams();
    if (&definitions.LevelParams != &inUse) inUse = definitions.LevelParams;
}

const LevelParameters& LevelGenerator::GetParameter(Difficulty difficulty, int32_t width, int32_t height) {
    std::vector<const LevelParameters*> matching;
    for (const auto& p : LevelParams())
        if (p.difficulty == difficulty) matching.push_back(&p);
    if (matching.empty())
        throw std::invalid_argument("no LevelParameters for difficulty " + std::string(DifficultyName(difficulty)));
    if (matching.size() == 1) return *matching.front();
    for (const GridPosition size : {GridPosition{width, height}, GridPosition{width + 1, height}})
        for (const auto* p : matching)
            if (p->boardSize == size) return *p;
    return *matching.front();
}

// ---- Layout -----------------------------------------------------------------------------

bool LevelGenerator::GenerateLevel(LevelDefinition& wordOutput, const LevelParameters& levelParam, int32_t width,
                                   int32_t height, Difficulty difficulty, int32_t holesAllowed, int32_t wordsInLevel) {
    const int32_t seed = Random::Range(0, kMaxSeed);
    Random::Seed(seed);
    Grid grid(width, height);
    wordOutput.width = width;
    wordOutput.height = height;
    wordOutput.sequences.clear();
    wordOutput.seed = seed;
    wordOutput.difficulty = difficulty;

    int32_t freeCells = width * height;
    int failures = 0;
    while (true) {
        if (freeCells <= 0) return true;
        const auto placed = static_cast<int32_t>(wordOutput.sequences.size());
        if (freeCells < holesAllowed && placed == wordsInLevel) return true;
        const int32_t length = GetWordLength(levelParam, freeCells, holesAllowed, wordsInLevel, placed);
        if (length <= 2) Log::Warning("INVALID length");
        Sequence sequence;
        if (FindNextWord(sequence, grid, length, levelParam, false)) {
            freeCells -= static_cast<int32_t>(sequence.positions.size());
            wordOutput.sequences.push_back(std::move(sequence));
            failures = 0;
        } else if (++failures >= kPlacementBudget) {
            return false;
        }
    }
}

bool LevelGenerator::GenerateLevelFixedWords(LevelDefinition& wordOutput, int32_t width, int32_t height,
                                             Difficulty difficulty, const std::vector<std::string>& lengths,
                                             const LevelParameters& parameter, int32_t holes) {
    const int32_t seed = Random::Range(0, kMaxSeed);
    Random::Seed(seed);
    Grid grid(width, height);
    wordOutput.width = width;
    wordOutput.height = height;
    wordOutput.sequences.clear();
    wordOutput.seed = seed;
    wordOutput.difficulty = difficulty;

    int32_t freeCells = width * height;
    size_t i = 0;
    int budget = kPlacementBudget;
    while (true) {
        if (budget <= 0) return false;
        if (holes >= freeCells || freeCells <= 0) return true;
        // The words ran out before they covered the board.
        if (i >= lengths.size()) return false;
        --budget;
        Sequence sequence;
        if (FindNextWord(sequence, grid, static_cast<int32_t>(CharCount(lengths[i])), parameter, true)) {
            freeCells -= static_cast<int32_t>(sequence.positions.size());
            wordOutput.sequences.push_back(std::move(sequence));
            ++i;
            budget = kPlacementBudget;
        }
    }
}

int32_t LevelGenerator::GetWordLength(const LevelParameters& levelParam, int32_t freePositions, int32_t holes,
                                      int32_t wordsOnLevel, int32_t /*wordsCurrently*/) {
    if (wordsOnLevel == 1) return Random::Range(std::max(3, freePositions - holes), freePositions);
    if (wordsOnLevel == 2) return Random::Range(3, freePositions);
    if (freePositions < 6) return freePositions;

    const float r = Random::Range(0.f, 1.f);
    float sum = 0;
    int32_t length = 0;
    bool chosen = false;
    for (const auto& entry : levelParam.lengthProbabilities) {
        sum += entry.percent;
        if (r < sum) {
            length = entry.length;
            chosen = true;
            break;
        }
    }
    if (!chosen)
        length = Random::Range(levelParam.minWordLength, std::min(freePositions + 1, levelParam.maxWordLength));

    // Never leave one free cell, and two only when the word had to take them all.
    int32_t m = std::min(length, freePositions);
    if (freePositions - m == 2) m = m - 1 > 2 ? m - 1 : freePositions;
    if (freePositions - m == 1) m = freePositions;
    return m;
}

bool LevelGenerator::FindNextWord(Sequence& currentSequence, Grid& grid, int32_t length,
                                  const LevelParameters& levelParams, bool forceLength) {
    const GridPosition start = GetRandomStart(grid, levelParams);
    if (!grid.Contains(start.x, start.y)) return false;
    PlacePlaceholder(grid, currentSequence, start);
    return RecursiveFindNextPosition(currentSequence, grid, length - 1, start, levelParams, forceLength);
}

bool LevelGenerator::RecursiveFindNextPosition(Sequence& currentSequence, Grid& grid, int32_t length,
                                               GridPosition currentPosition, const LevelParameters& levelParams,
                                               bool forceLength) {
    // One step per round; a requested length of 1 or less grows the path until it is stuck.
    while (true) {
        auto candidates = GetPossiblePosFromPosition(grid, currentPosition, levelParams.directionProbability);
        if (candidates.empty()) {
            if (currentSequence.positions.size() >= 3 && !forceLength) return true;
            for (const auto& p : currentSequence.positions) grid.Clear(p.x, p.y);
            currentSequence.positions.clear();
            return false;
        }
        const GridPosition next = GetRandomDirection(currentSequence, std::move(candidates),
                                                     levelParams.directionProbability);
        PlacePlaceholder(grid, currentSequence, next);
        if (length == 1) return true;
        --length;
        currentPosition = next;
    }
}

std::vector<GridPosition> LevelGenerator::GetStartCandidates(const Grid& grid) {
    std::vector<GridPosition> cells = GetFreePositions(grid);
    std::stable_sort(cells.begin(), cells.end(),
                     [](const GridPosition& a, const GridPosition& b) { return a.x != b.x ? a.x < b.x : a.y > b.y; });
    return cells;
}

GridPosition LevelGenerator::GetRandomStart(const Grid& grid, const LevelParameters& levelParams) {
    const std::vector<GridPosition> cells = GetStartCandidates(grid);
    if (cells.empty()) return {-1, -1};
    const auto count = static_cast<int32_t>(cells.size());
    const float r = Random::Range(0.f, 1.f);
    float sum = 0;
    for (const auto& entry : levelParams.startPosProbability) {
        sum += entry.percent;
        if (r < sum && count >= entry.length) return cells[static_cast<size_t>(Random::Range(0, entry.length))];
    }
    return cells[static_cast<size_t>(Random::Range(0, count))];
}

std::vector<LevelGenerator::WeightedPosition> LevelGenerator::GetPossiblePosFromPosition(
    const Grid& grid, GridPosition startPos, const std::vector<DirectionProbability>& probabilities) {
    std::vector<WeightedPosition> result;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const GridPosition p{startPos.x + dx, startPos.y + dy};
            if (!grid.Contains(p.x, p.y) || grid.At(p) != nullptr) continue;
            const Direction direction = GeneratorUtils::GetDirection({dx, dy});
            if (direction == Direction::None || GeneratorUtils::IsDirectionDiagonal(direction)) continue;
            result.emplace_back(p, GetProbabilityForPosition(direction, probabilities));
        }
    }
    return result;
}

float LevelGenerator::GetProbabilityForPosition(Direction direction,
                                                const std::vector<DirectionProbability>& probabilities) {
    for (const auto& entry : probabilities)
        if (entry.direction == direction) return entry.probability;
    return 0;
}

std::vector<LevelGenerator::WeightedPosition> LevelGenerator::CumulativeDirectionShares(
    Sequence& currentSequence, std::vector<WeightedPosition> possiblePositions) {
    float total = -1;
    for (const auto& candidate : possiblePositions) total += candidate.second;
    if (total <= 0) {
        currentSequence.ignoredProbability = true;
        total = 100;
    }
    float running = 0;
    for (auto& candidate : possiblePositions) {
        running += candidate.second * 100 / total;
        candidate.second = running;
    }
    std::stable_sort(possiblePositions.begin(), possiblePositions.end(),
                     [](const WeightedPosition& a, const WeightedPosition& b) { return a.second < b.second; });
    return possiblePositions;
}

GridPosition LevelGenerator::GetRandomDirection(Sequence& currentSequence,
                                                std::vector<WeightedPosition> possiblePositions,
                                                const std::vector<DirectionProbability>& /*probabilities*/) {
    const auto shares = CumulativeDirectionShares(currentSequence, std::move(possiblePositions));
    if (shares.empty()) return {-1, -1};
    const float r = Random::Range(0.f, 100.f);
    for (const auto& candidate : shares)
        if (candidate.second > r) return candidate.first;
    return shares.front().first;
}

std::vector<GridPosition> LevelGenerator::GetFreePositions(const Grid& grid) {
    std::vector<GridPosition> cells;
    for (int32_t x = 0; x < grid.Width(); ++x)
        for (int32_t y = 0; y < grid.Height(); ++y)
            if (grid.At(x, y) == nullptr) cells.push_back({x, y});
    return cells;
}

// ---- Filling ----------------------------------------------------------------------------

bool LevelGenerator::FillLevelWithRandomWords(LevelDefinition& levelDefinition, const LevelParameters& parameters,
                                              const std::vector<LanguageCode>& supportedLanguages,
                                              const Dictionary& dictionary, bool useSet2) {
    for (const LanguageCode language : supportedLanguages) {
        const WordRules& rules = dictionary.RulesFor(language);
        std::vector<std::string> banned;
        // Relatives of the words placed so far: banned from the draw, and refused should the
        // draw's fallback (which ignores bans) still return one.
        std::unordered_set<std::string> relatives;
        for (auto& sequence : levelDefinition.sequences) {
            const auto length = static_cast<int32_t>(sequence.positions.size());
            bool placed = false;
            for (int attempt = 0; attempt < kRandomFillAttempts && !placed; ++attempt) {
                std::string word = ToLowerUnicode(
                    dictionary.GetRandomWordWithLength(length, language, parameters, banned, useSet2));
                // An empty word (no candidate of this length) would pass the check below, which
                // skips sequences without a word; it counts as a failed attempt instead.
                if (word.empty() || relatives.count(word)) continue;
                sequence.AddWord(language, word);
                if (levelDefinition.VerifyLevelWithResults(language, false).valid) {
                    for (const std::string& relative : rules.Relatives(word))
                        if (relatives.insert(relative).second) banned.push_back(relative);
                    banned.push_back(std::move(word));
                    placed = true;
                }
            }
            if (!placed) {
                sequence.ClearWords(language);
                return false;
            }
        }
    }
    return true;
}

bool LevelGenerator::ChangeWord(LevelDefinition& levelDefinition, const LevelParameters& parameters,
                                const std::vector<LanguageCode>& supportedLanguages, const std::string& toChange,
                                const Dictionary& dictionary) {
    for (const LanguageCode language : supportedLanguages) {
        const bool useSet2 = HasSecondSet(dictionary, language);
        const WordRules& rules = dictionary.RulesFor(language);
        std::vector<std::string> banned;
        std::unordered_set<std::string> relatives;
        for (const auto& sequence : levelDefinition.sequences) {
            const std::string& kept = sequence.GetWord(language);
            if (kept == toChange) continue;
            for (const std::string& relative : rules.Relatives(kept)) relatives.insert(relative);
        }
        for (auto& sequence : levelDefinition.sequences) {
            if (sequence.GetWord(language) != toChange) {
                banned.push_back(sequence.GetWord(language));
                continue;
            }
            for (const std::string& relative : relatives) banned.push_back(relative);
            const auto length = static_cast<int32_t>(sequence.positions.size());
            bool placed = false;
            for (int attempt = 0; attempt < kReplaceAttempts && !placed; ++attempt) {
                std::string word = ToLowerUnicode(
                    dictionary.GetRandomWordWithLength(length, language, parameters, banned, useSet2));
                if (word.empty() || relatives.count(word)) continue;
                sequence.AddWord(language, word);
                placed = levelDefinition.VerifyLevelWithResults(language, false).valid;
                banned.push_back(std::move(word));
            }
            if (!placed) {
                sequence.ClearWords(language);
                return false;
            }
        }
    }
    return true;
}

// ---- Bonus words ------------------------------------------------------------------------

void LevelGenerator::FindAllPossibleWords(LevelDefinition& levelDefinition,
                                          const std::vector<LanguageCode>& supportedLanguages,
                                          const Dictionary& dictionary) {
    for (const LanguageCode language : supportedLanguages) {
        if (!levelDefinition.IsLanguageSupported(language)) continue;
        const Grid grid = levelDefinition.GetGrid(language);
        std::vector<GridPosition> starts;
        for (int32_t x = 0; x < grid.Width(); ++x) {
            for (int32_t y = 0; y < grid.Height(); ++y) {
                const Tile* tile = grid.At(x, y);
                // A start without a letter would let the search begin on the cell after it,
                // which is no start tile.
                if (tile != nullptr && tile->StartTile && !tile->Letter.empty()) starts.push_back({x, y});
            }
        }
        const std::vector<std::string> found = GeneratorUtils::FindWordsInGrid(grid, dictionary.GetAllWords(language),
                                                                               grid.Width(), grid.Height(), starts);

        std::unordered_set<std::string> hidden;
        for (const auto& sequence : levelDefinition.sequences) hidden.insert(sequence.GetWord(language));
        std::unordered_set<std::string> seen;
        std::vector<std::string> bonus;
        for (const auto& word : found)
            if (seen.insert(word).second && hidden.count(word) == 0) bonus.push_back(word);

        auto existing = std::find_if(levelDefinition.allWords.begin(), levelDefinition.allWords.end(),
                                     [&](const LevelWords& w) { return w.code == language; });
        if (existing != levelDefinition.allWords.end()) {
            existing->CreateTrie(bonus);
        } else {
            LevelWords words;
            words.code = language;
            words.CreateTrie(bonus);
            levelDefinition.allWords.push_back(std::move(words));
        }
    }
}

}  // namespace plimsy
