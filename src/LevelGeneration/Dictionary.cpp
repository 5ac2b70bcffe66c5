#include "Dictionary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "Text.h"
#include "TriesImpl.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace plimsy {

namespace {

// Trim by the Unicode white-space property, looking only at the two ends: an all-words list
// is a whole language, and converting all of it just to trim would cost more than the build.
std::string_view TrimEnds(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!IsUnicodeWhiteSpace(NextChar(text, next))) break;
        begin = next;
    }
    size_t end = text.size();
    while (end > begin) {
        // The last character starts at the last byte that is not a continuation byte.
        size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        size_t next = start;
        const char32_t c = NextChar(text, next);
        if (next != end || !IsUnicodeWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// Fields split at every white-space character, as a candidate line is read: consecutive
// separators give empty fields, so "tree\r" has the fields "tree" and "".
struct LineFields {
    std::string_view first;
    std::string_view second;
    bool hasSecond = false;
};

LineFields SplitFields(std::string_view line) {
    LineFields fields;
    size_t i = 0;
    size_t fieldStart = 0;
    int index = 0;
    while (i < line.size()) {
        const size_t at = i;
        if (!IsUnicodeWhiteSpace(NextChar(line, i))) continue;
        if (index == 0) {
            fields.first = line.substr(0, at);
            fields.hasSecond = true;
        } else {
            fields.second = line.substr(fieldStart, at - fieldStart);
            return fields;
        }
        ++index;
        fieldStart = i;
    }
    if (index == 0) fields.first = line;
    else fields.second = line.substr(fieldStart);
    return fields;
}

// A decimal integer with an optional sign; anything else (or out of range) reads as 0.
int32_t ReadDifficulty(std::string_view field) {
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-') return 0;
    }
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || ptr != field.data() + field.size() || field.empty()) return 0;
    return value;
}

// Calls fn with every line of an all-words list as the tree receives it: the text trimmed,
// carriage returns removed, lower-cased by Unicode rules. Lines are lower-cased one at a time:
// a line feed is neither cased nor case-ignorable, so no case mapping sees across it, and most
// lines are ASCII and need no case library at all.
template <class Fn>
void ForEachAllWordsLine(std::string_view text, Fn fn) {
    text = TrimEnds(text);
    std::string bytes;
    std::u32string chars;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(start, nl - start);
        start = nl + 1;
        chars.resize(line.size());
        size_t n = 0;
        bool ascii = true;
        for (const char c : line) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
            if (c != '\r') chars[n++] = static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        if (ascii) {
            fn(std::u32string_view(chars.data(), n));
            continue;
        }
        bytes.clear();
        for (const char c : line)
            if (c != '\r') bytes.push_back(c);
        chars = Utf8ToU32(ToLowerUnicode(bytes));
        fn(std::u32string_view(chars));
    }
}

const std::string& PickUniform(const std::vector<const WordDifficulty*>& list) {
    return list[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(list.size())))]->word;
}

std::string HolesText(const char* label, int cells, const std::optional<std::string>& list) {
    if (!list) return std::string(label) + " 0";
    size_t letters = 0;
    for (char32_t c : Utf8ToU32(*list))
        if (c != U'\n') ++letters;
    return std::string(label) + ":" + std::to_string(cells - static_cast<int64_t>(letters));
}

// Reviewed words are out of the candidates for good: no draw, fallback included, can return them.
void DropReviewed(const WordRules& rules, LengthLookup& lookup) {
    if (rules.ReviewedCount() == 0) return;
    for (auto& [length, words] : lookup)
        words.erase(std::remove_if(words.begin(), words.end(),
                                   [&](const WordDifficulty& w) { return rules.IsReviewed(ToLowerUnicode(w.word)); }),
                    words.end());
}

}  // namespace

bool WordSpread::Allows(LanguageCode code, const std::string& word, size_t candidates) const {
    if (candidates == 0) return true;
    const auto language = uses_.find(code);
    if (language == uses_.end()) return true;
    const auto it = language->second.find(word);
    if (it == language->second.end()) return true;
    int lengthUses = 0;
    if (auto l = lengthUses_.find({code, CharCount(word)}); l != lengthUses_.end()) lengthUses = l->second;
    const double quota = std::max(1.0, std::floor(factor_ * static_cast<double>(lengthUses + 1) /
                                                  static_cast<double>(candidates)));
    return it->second < quota;
}

int WordSpread::Uses(LanguageCode code, const std::string& word) const {
    const auto language = uses_.find(code);
    if (language == uses_.end()) return 0;
    const auto it = language->second.find(word);
    return it == language->second.end() ? 0 : it->second;
}

void WordSpread::Record(LanguageCode code, const std::string& word) {
    ++uses_[code][word];
    ++lengthUses_[{code, CharCount(word)}];
}

const DictionaryAsset* GameDefinitions::GetDictionaryWithCode(LanguageCode code) const {
    for (const DictionaryAsset& asset : dictionaries)
        if (asset.language == code) return &asset;
    return nullptr;
}

std::string EventAsset::Holes() const { return HolesText("Holes", 9, firstLevel); }
std::string EventAsset::Holes2() const { return HolesText("Holes", 16, secondLevel); }

Dictionary::Dictionary(const GameDefinitions* definitions) { SetupDictionary(definitions); }

Dictionary::Dictionary(const EventGameDefinition* definitions, LevelSize levelSize) {
    if (definitions == nullptr) {
        Log::Error("No textFile");
        return;
    }
    for (const EventAsset& asset : definitions->eventLevels) {
        const std::optional<std::string>& list = levelSize == LevelSize::Small    ? asset.firstLevel
                                                 : levelSize == LevelSize::Medium ? asset.secondLevel
                                                                                  : asset.thirdLevel;
        if (!list) {
            Log::Warning("No event word list for " + std::string(LanguageName(asset.language)));
            continue;
        }
        ParseNouns(*list, asset.language, nounsFirstSet);
    }
    TakeRules(*definitions);
    for (const DictionaryAsset& asset : definitions->dictionaries) {
        if (allWordsDictionary.count(asset.language)) continue;
        BuildAllWords(asset.dictionaryAllWords, allWordsDictionary[asset.language]);
    }
}

void Dictionary::SetupDictionary(const GameDefinitions* definitions) {
    if (definitions == nullptr) {
        Log::Error("No textFile");
        return;
    }
    for (const DictionaryAsset& asset : definitions->dictionaries) {
        ParseNouns(asset.nouns, asset.language, nounsFirstSet);
        if (asset.nounsSet2) {
            // Set 2 comes first. Its last line must not run into set 1's first line (that
            // would lose a word and misread a grade), so a missing final line feed is supplied.
            std::string both = *asset.nounsSet2;
            if (!both.empty() && both.back() != '\n') both += '\n';
            ParseNouns(both + asset.nouns, asset.language, bothSets);
        }
    }
    TakeRules(*definitions);
    for (const DictionaryAsset& asset : definitions->dictionaries) {
        // The first list of a language wins; ParseNouns has already reported the duplicate.
        if (allWordsDictionary.count(asset.language)) continue;
        BuildAllWords(asset.dictionaryAllWords, allWordsDictionary[asset.language]);
    }
}

void Dictionary::TakeRules(const GameDefinitions& definitions) {
    for (const DictionaryAsset& asset : definitions.dictionaries) {
        if (asset.rules.Empty() || wordRules.count(asset.language)) continue;
        const WordRules& rules = wordRules.emplace(asset.language, asset.rules).first->second;
        if (auto it = nounsFirstSet.find(asset.language); it != nounsFirstSet.end()) DropReviewed(rules, it->second);
        if (auto it = bothSets.find(asset.language); it != bothSets.end()) DropReviewed(rules, it->second);
    }
}

const WordRules& Dictionary::RulesFor(LanguageCode code) const {
    const auto it = wordRules.find(code);
    return it == wordRules.end() ? noRules_ : it->second;
}

size_t Dictionary::CandidateCount(int32_t length, LanguageCode code, bool useSet2) const {
    const auto& sets = useSet2 ? bothSets : nounsFirstSet;
    const auto lang = sets.find(code);
    if (lang == sets.end()) return 0;
    const auto list = lang->second.find(length);
    return list == lang->second.end() ? 0 : list->second.size();
}

void Dictionary::ParseNouns(std::string_view text, LanguageCode language, std::map<LanguageCode, LengthLookup>& nouns) {
    if (nouns.count(language)) {
        Log::Error("A word list for " + std::string(LanguageName(language)) +
                   " is already loaded; the second is ignored");
        return;
    }
    LengthLookup lookup;
    std::unordered_set<std::string_view> seen;
    for (std::string_view line : SplitLines(Trim(text))) {
        if (!seen.insert(line).second) continue;
        const LineFields fields = SplitFields(line);
        WordDifficulty entry;
        entry.word = std::string(fields.first);
        if (fields.hasSecond) entry.difficulty = ReadDifficulty(fields.second);
        lookup[static_cast<int32_t>(CharCount(entry.word))].push_back(std::move(entry));
    }
    nouns.emplace(language, std::move(lookup));
}

void Dictionary::BuildAllWords(std::string_view text, Tries& trie) {
    trie.CreateRoot();
    // A whole-language list makes about one node per four bytes of text (English: 766,409
    // nodes from 3.5 MB); reserving that much saves growing the build form many times over.
    trie.Reserve(text.size() / 4 + 1);
    ForEachAllWordsLine(text, [&](std::u32string_view word) { trie.Add(word); });
    trie.Freeze();
}

std::string Dictionary::GetRandomWordWithLength(int32_t length, LanguageCode code, const LevelParameters& parameters,
                                                const std::vector<std::string>& bannedWords, bool useSet2) const {
    const auto& sets = useSet2 ? bothSets : nounsFirstSet;
    const std::vector<WordDifficulty>* candidates = nullptr;
    if (auto lang = sets.find(code); lang != sets.end()) {
        if (auto list = lang->second.find(length); list != lang->second.end()) candidates = &list->second;
    }
    if (candidates == nullptr || candidates->empty()) {
        Log::Error("No word found with length" + std::to_string(length));
        return {};
    }

    std::vector<WordDifficulty> filtered = *candidates;
    RemoveBannedWords(bannedWords, filtered);
    if (spread != nullptr && filtered.size() >= 30) {
        // The spread must never send a draw to the unfiltered fallback below, which ignores
        // every ban: when too few words are allowed, the 30 least used stand in for them.
        std::vector<WordDifficulty> spreadOut;
        for (const WordDifficulty& w : filtered)
            if (spread->Allows(code, ToLowerUnicode(w.word), candidates->size())) spreadOut.push_back(w);
        if (spreadOut.size() < 30) {
            std::stable_sort(filtered.begin(), filtered.end(), [&](const WordDifficulty& a, const WordDifficulty& b) {
                return spread->Uses(code, ToLowerUnicode(a.word)) < spread->Uses(code, ToLowerUnicode(b.word));
            });
            spreadOut.assign(filtered.begin(), filtered.begin() + 30);
        }
        filtered = std::move(spreadOut);
    }

    std::vector<const WordDifficulty*> easy, medium, hard;
    for (const WordDifficulty& w : filtered) {
        if (w.difficulty == 0) easy.push_back(&w);
        else if (w.difficulty == 1) medium.push_back(&w);
        else if (w.difficulty == 2) hard.push_back(&w);
    }

    if (easy.size() + medium.size() + hard.size() < 30) {
        Log::Warning("Not enough words with length: " + std::to_string(length));
        return (*candidates)[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(candidates->size())))].word;
    }

    const float r = Random::Range(0.f, 1.f);
    if (r < parameters.pickEasyWords && easy.size() > 5) return PickUniform(easy);
    if (r < parameters.pickEasyWords + parameters.pickMediumWords && medium.size() > 15) return PickUniform(medium);
    if (r < parameters.pickEasyWords + parameters.pickMediumWords + parameters.pickHardWords && hard.size() > 15)
        return PickUniform(hard);
    return filtered[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(filtered.size())))].word;
}

void Dictionary::RemoveBannedWords(const std::vector<std::string>& bannedWords,
                                   std::vector<WordDifficulty>& lengthList) {
    // Only the first entry of each banned word goes: a word listed twice keeps its second entry.
    std::vector<bool> remove(lengthList.size(), false);
    bool any = false;
    for (const std::string& banned : bannedWords) {
        for (size_t i = 0; i < lengthList.size(); ++i) {
            if (lengthList[i].word == banned) {
                remove[i] = true;
                any = true;
                break;
            }
        }
    }
    if (!any) return;
    size_t out = 0;
    for (size_t i = 0; i < lengthList.size(); ++i) {
        if (remove[i]) continue;
        // A self-move empties a std::string, so entries already in place are left alone.
        if (out != i) lengthList[out] = std::move(lengthList[i]);
        ++out;
    }
    lengthList.resize(out);
}

const Tries& Dictionary::GetAllWords(LanguageCode code) const {
    auto it = allWordsDictionary.find(code);
    return it == allWordsDictionary.end() ? empty_ : it->second;
}

void Dictionary::PrintLevelWordsWithLength(int32_t length, LanguageCode code) const {
    size_t count = 0;
    if (auto lang = nounsFirstSet.find(code); lang != nounsFirstSet.end()) {
        if (auto list = lang->second.find(length); list != lang->second.end()) {
            for (const WordDifficulty& w : list->second) Log::Info(w.word);
            count = list->second.size();
        }
    }
    Log::Info("FOUND --> " + std::to_string(count));
}

void Dictionary::PrintAllWordsWithLength(int32_t length, LanguageCode code, const GameDefinitions& definition) const {
    size_t count = 0;
    if (const DictionaryAsset* asset = definition.GetDictionaryWithCode(code)) {
        std::unordered_set<std::u32string> seen;
        ForEachAllWordsLine(asset->dictionaryAllWords, [&](std::u32string_view word) {
            if (static_cast<int32_t>(word.size()) != length || !seen.emplace(word).second) return;
            Log::Info(U32ToUtf8(word));
            ++count;
        });
    }
    Log::Info("FOUND --> " + std::to_string(count));
}

void Dictionary::PrintNounsAllLengths(LanguageCode code) const {
    const auto lang = nounsFirstSet.find(code);
    for (int32_t n = 3; n <= 14; ++n) {
        size_t count = 0;
        if (lang != nounsFirstSet.end()) {
            if (auto list = lang->second.find(n); list != lang->second.end()) count = list->second.size();
        }
        Log::Info("Length " + std::to_string(n) + " -> " + std::to_string(count));
    }
}

}  // namespace plimsy
