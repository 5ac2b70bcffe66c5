#include "LevelDefinition.h"

#include <set>
#include <sstream>

#include "GeneratorUtils.h"
#include "Text.h"
#include "platform/Log.h"

namespace plimsy {
namespace {
const std::string kEmpty;
}

const std::string& Sequence::DefaultWord() const {
    for (const Word& w : words)
        if (w.code == defaultLanguage) return w.word;
    return words.empty() ? kEmpty : words.front().word;
}

const std::string& Sequence::GetWord(LanguageCode code) const {
    for (const Word& w : words)
        if (w.code == code) return w.word;
    return kEmpty;
}

void Sequence::AddWord(LanguageCode code, std::string newWord) {
    for (Word& w : words) {
        if (w.code == code) {
            w.word = std::move(newWord);
            return;
        }
    }
    words.push_back({code, std::move(newWord)});
}

void Sequence::ClearWords(LanguageCode code) {
    for (Word& w : words)
        if (w.code == code) w.word.clear();
}

bool Sequence::IsTileInSequence(const Tile& tile) const {
    for (const GridPosition& p : positions)
        if (p == tile.position) return true;
    return false;
}

std::string Sequence::ToString() const {
    std::string out = "Word: " + DefaultWord() + " ";
    for (const GridPosition& p : positions) out += " x: " + std::to_string(p.x) + " y:" + std::to_string(p.y) + ",  ";
    return out;
}

void LevelWords::CreateTrie(const std::vector<std::string>& allWordsList) {
    auto tree = std::make_unique<Tries>();
    for (const std::string& w : allWordsList) tree->Add(std::string_view(w));
    serializedTrie = tree->Serialize();
    tries_ = std::move(tree);
}

Tries& LevelWords::Trie() {
    if (!tries_) {
        tries_ = std::make_unique<Tries>();
        Tries::Deserialize(serializedTrie, *tries_);
    }
    return *tries_;
}

DateTime LevelDefinition::DailyDate() const {
    if (dailyDate.empty()) return DateTime::MinValue();
    if (auto d = DateTime::ParseIsoDateTime(dailyDate)) return d->Date();
    return DateTime::MinValue();
}

void LevelDefinition::SetSelectedLanguage(LanguageCode code) {
    selectedLanguage = code;
    for (Sequence& s : sequences) s.defaultLanguage = code;
}

bool LevelDefinition::IsLanguageSupported(LanguageCode code) const {
    for (const Sequence& s : sequences)
        for (const Word& w : s.words)
            if (w.code == code) return true;
    return false;
}

namespace {

template <typename WordOf>
Grid BuildGrid(const LevelDefinition& level, WordOf wordOf) {
    Grid grid(level.width, level.height);
    for (const Sequence& s : level.sequences) {
        const std::u32string letters = Utf8ToU32(wordOf(s));
        for (size_t i = 0; i < s.positions.size(); ++i) {
            std::string letter;
            if (i < letters.size()) AppendUtf8(letter, letters[i]);
            grid.Set(s.positions[i].x, s.positions[i].y,
                     Tile(std::move(letter), static_cast<int32_t>(i), s.positions[i]));
        }
    }
    return grid;
}

}  // namespace

Grid LevelDefinition::GetGrid() const {
    return BuildGrid(*this, [](const Sequence& s) -> const std::string& { return s.DefaultWord(); });
}

Grid LevelDefinition::GetGrid(LanguageCode code) const {
    return BuildGrid(*this, [code](const Sequence& s) -> const std::string& { return s.GetWord(code); });
}

Tries& LevelDefinition::AllWordTries() {
    for (LevelWords& lw : allWords)
        if (lw.code == selectedLanguage) return lw.Trie();
    // A fresh empty tree each time: a level without bonus words for this language keeps none.
    emptyTries_ = Tries();
    return emptyTries_;
}

bool LevelDefinition::VerifyLevel() const { return VerifyLevelWithResults().valid; }

bool LevelDefinition::VerifyLevelLanguage(LanguageCode language) const {
    return VerifyLevelWithResults(language, false).valid;
}

VerifyResult LevelDefinition::VerifyLevelWithResults() const {
    // A level without words can never be completed; calling it valid would ship a dead level.
    if (sequences.empty()) return {false, "", LanguageCode::English};
    for (const Word& w : sequences.front().words) {
        VerifyResult r = VerifyLevelWithResults(w.code, true);
        if (!r.valid) return r;
    }
    return {true, "", LanguageCode::English};
}

VerifyResult LevelDefinition::VerifyLevelWithResults(LanguageCode code, bool checkWords) const {
    if (checkWords && !sequences.empty()) {
        const size_t languages = sequences.front().words.size();
        for (size_t j = 0; j < languages; ++j) {
            std::set<std::string> seen;
            for (const Sequence& s : sequences) {
                // A sequence with fewer entries than the first has no word at j: that is an
                // empty word, which is invalid, rather than an out-of-range read.
                if (j >= s.words.size()) return {false, "", sequences.front().words[j].code};
                const Word& w = s.words[j];
                if (w.word.empty() || !seen.insert(w.word).second) return {false, w.word, w.code};
            }
        }
    }

    std::vector<GridPosition> starts;
    for (const Sequence& s : sequences)
        if (!s.GetWord(code).empty() && !s.positions.empty()) starts.push_back(s.positions[0]);

    const Grid grid = GetGrid(code);
    for (const Sequence& s : sequences) {
        const std::string& word = s.GetWord(code);
        if (word.empty() || s.positions.empty()) continue;
        Tries only;
        only.Add(std::string_view(word));
        const int wholeBoard = GeneratorUtils::CountWordsInGrid(grid, only, width, height, starts);
        if (wholeBoard < 2) continue;

        Grid own = GetGrid(code);
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                if (Tile* t = own.At(x, y); t && !s.IsTileInSequence(*t)) t->Letter.clear();
        const int ownCells = GeneratorUtils::CountWordsInGrid(own, only, width, height, {s.positions[0]});
        if (wholeBoard != ownCells) return {false, word, code};
    }
    Log::Info("Valid!");
    return {true, "", code};
}

std::vector<LanguageCode> LevelDefinition::Languages() const {
    std::vector<LanguageCode> out;
    if (sequences.empty()) return out;
    for (const Word& w : sequences.front().words) out.push_back(w.code);
    return out;
}

std::string LevelDefinition::ToString() const {
    const Grid grid = GetGrid();
    std::string out = "Level Definition: \n";
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            const Tile* t = grid.At(x, y);
            if (!t) out += " [ ] ";
            else if (t->StartTile) out += "<color=red> [" + t->Letter + "] </color>";
            else out += " [" + t->Letter + "] ";
        }
        out += "\n";
    }
    bool ignored = false;
    for (const Sequence& s : sequences) ignored = ignored || s.ignoredProbability;
    out += "\n";
    out += "words needed: " + std::to_string(sequences.size()) + "\n";
    out += std::string("ignored probability: ") + (ignored ? "True" : "False") + "\n";
    return out;
}

}  // namespace plimsy
