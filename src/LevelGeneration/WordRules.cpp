#include "WordRules.h"

#include <algorithm>
#include <filesystem>

#include "DataError.h"
#include "Quote.h"
#include "Text.h"
#include "TextFile.h"
#include "platform/Utf8.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNoRelatives;

[[noreturn]] void Refuse(const std::string& fileName, size_t line, const std::string& problem) {
    throw DataError(fileName + ":" + std::to_string(line) + ": " + problem);
}

// Calls fn(lineNumber, line) for every line that carries content: the first line's byte-order
// mark, a line's trailing carriage return, blank lines and "#" comments are passed over.
template <class Fn>
void ForEachContentLine(std::string_view text, const std::string& fileName, Fn fn) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t number = 0;
    for (std::string_view line : SplitLines(text)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!IsValidUtf8(line)) Refuse(fileName, number, "not valid UTF-8");
        if (Trim(line).empty() || line.front() == '#') continue;
        fn(number, line);
    }
}

// A word as the levels store it: lower case, one tile per character, nothing between tiles.
void CheckWord(std::string_view word, const std::string& fileName, size_t line) {
    if (word.empty()) Refuse(fileName, line, "empty word");
    size_t i = 0;
    while (i < word.size()) {
        const char32_t c = utf8::Next(word, i);
        if (c < 0x20 || c == 0x7F || IsUnicodeWhiteSpace(c))
            Refuse(fileName, line, "the word " + QuoteForMessage(word) + " holds white space or a control character");
    }
    if (ToLowerUnicode(word) != word)
        Refuse(fileName, line, "the word " + QuoteForMessage(word) + " is not lower-case");
}

std::vector<std::string_view> SplitAt(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(separator, start);
        fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

}  // namespace

void WordRules::AddReviewed(std::string_view text, const std::string& fileName) {
    ForEachContentLine(text, fileName, [&](size_t line, std::string_view content) {
        const auto fields = SplitAt(content, '\t');
        if (fields.size() != 4)
            Refuse(fileName, line,
                   "expected 4 fields separated by tabs (word, action, tag, reason), found " +
                       std::to_string(fields.size()));
        const std::string word(fields[0]);
        CheckWord(word, fileName, line);
        const std::string_view action = fields[1];
        if (action != "sensitive" && action != "drop")
            Refuse(fileName, line, "unknown action " + QuoteForMessage(action) + " (expected sensitive or drop)");
        if (Trim(fields[2]).empty()) Refuse(fileName, line, "the tag of " + QuoteForMessage(word) + " is empty");
        if (Trim(fields[3]).empty()) Refuse(fileName, line, "the reason of " + QuoteForMessage(word) + " is empty");
        const auto [it, added] = reviewed_.try_emplace(word,
                                                       ReviewedWord{std::string(action), std::string(fields[2]),
                                                                    std::string(fields[3]), static_cast<int>(line)});
        if (!added)
            Refuse(fileName, line,
                   QuoteForMessage(word) + " is listed twice (first on line " + std::to_string(it->second.line) + ")");
    });
    reviewedFile = fileName;
}

void WordRules::AddFamilies(std::string_view text, const std::string& fileName) {
    ForEachContentLine(text, fileName, [&](size_t line, std::string_view content) {
        std::vector<std::string> group;
        for (const std::string_view field : SplitAt(content, ' ')) {
            // Runs of spaces (and tabs, which editors put in) separate as one.
            for (const std::string_view piece : SplitAt(field, '\t')) {
                if (piece.empty()) continue;
                CheckWord(piece, fileName, line);
                if (std::find(group.begin(), group.end(), piece) != group.end())
                    Refuse(fileName, line, QuoteForMessage(piece) + " is twice in the group");
                group.emplace_back(piece);
            }
        }
        if (group.size() < 2) Refuse(fileName, line, "a family needs at least two words");
        // A word may belong to several families (an ambiguous form); it is then kept apart from
        // the members of each, but those families stay apart from each other.
        for (const std::string& word : group) {
            auto& relatives = relatives_[word];
            for (const std::string& other : group)
                if (other != word && std::find(relatives.begin(), relatives.end(), other) == relatives.end())
                    relatives.push_back(other);
        }
        ++families_;
    });
    familiesFile = fileName;
}

const ReviewedWord* WordRules::Reviewed(const std::string& word) const {
    const auto it = reviewed_.find(word);
    return it == reviewed_.end() ? nullptr : &it->second;
}

const std::vector<std::string>& WordRules::Relatives(const std::string& word) const {
    const auto it = relatives_.find(word);
    return it == relatives_.end() ? kNoRelatives : it->second;
}

bool WordRules::SameFamily(const std::string& a, const std::string& b) const {
    const auto& relatives = Relatives(a);
    return std::find(relatives.begin(), relatives.end(), b) != relatives.end();
}

WordRules LoadWordRules(const std::string& folder) {
    WordRules rules;
    const auto read = [&](const char* name, auto add) {
        const std::string path = (fs::path(folder) / name).string();
        std::error_code ec;
        if (!fs::exists(path, ec)) return;
        std::string text;
        try {
            text = TextFile::Read(path);
        } catch (const DataError& e) {
            throw DataError(path + ": " + e.what());
        }
        (rules.*add)(text, path);
    };
    read("reviewed.txt", &WordRules::AddReviewed);
    read("families.txt", &WordRules::AddFamilies);
    return rules;
}

}  // namespace plimsy
