// The reviewed words and word families of one language, beside its word lists:
//
//   reviewed.txt   word<TAB>action<TAB>tag<TAB>reason, action "sensitive" or "drop": words a
//                  person took out of the candidate list; none may ever be a hidden word.
//   families.txt   one group per line, words separated by spaces: forms of one lemma
//                  (singular and plural, gender pairs, spelling variants) that must not be
//                  hidden in the same level.
//
// Lines starting with "#" and blank lines are skipped. Both files are optional (no file, no
// rule), but a file that is there is read strictly: every malformed line is refused with the
// file, the line number and what is wrong, because a rule silently lost would let exactly the
// words it was written for back into the levels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plimsy {

struct ReviewedWord {
    std::string action;  // "sensitive" or "drop"
    std::string tag;
    std::string reason;
    int line = 0;
};

class WordRules {
public:
    // Both throw DataError "<fileName>:<line>: <problem>".
    void AddReviewed(std::string_view text, const std::string& fileName);
    void AddFamilies(std::string_view text, const std::string& fileName);

    const ReviewedWord* Reviewed(const std::string& word) const;
    bool IsReviewed(const std::string& word) const { return Reviewed(word) != nullptr; }
    // Every word that shares a family with `word` (itself left out); empty when it has none.
    const std::vector<std::string>& Relatives(const std::string& word) const;
    bool SameFamily(const std::string& a, const std::string& b) const;

    size_t ReviewedCount() const { return reviewed_.size(); }
    size_t FamilyCount() const { return families_; }
    bool Empty() const { return reviewed_.empty() && families_ == 0; }
    // Where the rules came from, for messages ("" when no file was there).
    std::string reviewedFile, familiesFile;

private:
    std::unordered_map<std::string, ReviewedWord> reviewed_;
    std::unordered_map<std::string, std::vector<std::string>> relatives_;
    size_t families_ = 0;
};

// Reads folder/reviewed.txt and folder/families.txt; a missing file adds no rule. Throws
// DataError naming the file and line of the first bad line.
WordRules LoadWordRules(const std::string& folder);

}  // namespace plimsy
