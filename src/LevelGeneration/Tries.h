// The prefix tree of words: the all-words dictionary of a language when levels are built, and
// each level's bonus words at play time. One step is one character (code point). Children
// keep the order in which they were first added, because that order is the serialized text.
//
// Serialized form: a depth-first walk; for each child in order: its character, "." when it
// ends a word, then its own walk when it has children, then "#". ant, ants, and -> ant.s.##d.###
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plimsy {

class Tries {
public:
    using NodeId = uint32_t;
    static constexpr NodeId kNoNode = 0xFFFFFFFFu;

    Tries();
    ~Tries();
    Tries(const Tries&);
    Tries& operator=(const Tries&);
    Tries(Tries&&) noexcept;
    Tries& operator=(Tries&&) noexcept;

    // Gives the tree a new empty root (drops every word).
    void CreateRoot();
    // Adding an empty sequence changes nothing.
    void Add(std::u32string_view chars);
    void Add(std::string_view utf8);
    // True when the path of all characters exists (true for the empty sequence).
    bool FindPrefix(std::u32string_view chars) const;
    bool FindPrefix(std::string_view utf8) const;
    // True when the path exists and ends a word (false for the empty sequence).
    bool FindWord(std::u32string_view chars) const;
    bool FindWord(std::string_view utf8) const;

    // The serialized text of the whole tree.
    std::string Serialize() const;
    static void Serialize(const Tries& trie, std::string& sb);
    // Adds the words of a serialized text to trie; "#" drops the last character of the
    // current text, "." adds the current text as a word, anything else is appended.
    static void Deserialize(std::string_view allWords, Tries& trie);
    // Reads only a text that Serialize could have written, for text from outside the game
    // (an author's file), where a fault must be reported rather than read past: DataError
    // "byte N: problem" for a "#" that closes nothing, a character that neither ends a word
    // nor has children, a "." not right after a character, a character repeating one of its
    // siblings or invalid UTF-8, and for a text cut short.
    static Tries ReadSerialized(std::string_view text);

    // Every stored word, depth-first in children order.
    std::vector<std::u32string> AllWords() const;
    // The same words one at a time; the view lasts only for the call. A tree's words can be
    // far longer together than the tree (a chain of n letters holds n words of n^2/2 letters
    // in all), so listing a large tree must not hold them all at once.
    void ForEachWord(const std::function<void(std::u32string_view)>& each) const;
    size_t WordCount() const;
    size_t NodeCount() const;
    // Bytes held by the tree's storage (for the memory benchmarks).
    size_t MemoryBytes() const;

    // Step-by-step walking for the board word search: Root(), then Step() per character;
    // kNoNode when the path leaves the tree.
    NodeId Root() const;
    NodeId Step(NodeId node, char32_t c) const;
    bool IsWordEnd(NodeId node) const;

    // Lays the tree out in its compact, read-optimised form now rather than on the first
    // read (reads do it themselves; Add undoes it).
    void Freeze() const;
    // Room for this many nodes before adding a large list (a hint; the tree grows anyway).
    void Reserve(size_t nodes);

    struct Impl;
    const Impl& Internal() const;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy
