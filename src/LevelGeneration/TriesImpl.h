// The storage behind Tries, shared with the board word search so that it can walk node ids
// directly. Not part of the public API.
//
// A tree lives in one of two forms:
// - the build form: flat nodes with first-child / next-sibling links, which keeps children in
//   the order they were first added and makes Add cheap;
// - the frozen form: one array of 8-byte nodes in which every node's children are contiguous,
//   in that same order. A node holds its first child's index (with the word-end flag in the
//   top bit), its label as an index into the tree's own small alphabet, its child count, and
//   a 16-bit summary of its children's labels, so that most look-ups of a letter that is not
//   a child never touch the children at all. Nodes are laid out breadth first, so the levels
//   near the root, where a board search takes most of its steps, share a few hundred
//   kilobytes: the search is bound by memory latency.
// Every read works on the frozen form and freezes on demand; Add thaws first. Node ids handed
// out by Root()/Step() are frozen indices and stay valid until the tree is changed.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Tries.h"
#include "platform/Utf8.h"

namespace plimsy {

struct Tries::Impl {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kNoSymbol = 0xFFFFFFFFu;
    static constexpr uint32_t kEndBit = 0x80000000u;
    static constexpr uint32_t kAscendingBit = 0x40000000u;
    static constexpr uint32_t kIndexMask = 0x7FFFFFFFu;

    // 16 bytes: the character, the word-end flag and a saturating child count share a word.
    struct BuildNode {
        // bits 0-20 character, 21-28 child count (saturating), 30 children in ascending order
        // of character so far, 31 word end
        uint32_t info = kAscendingBit;
        uint32_t firstChild = kNone;
        uint32_t lastChild = kNone;
        uint32_t nextSibling = kNone;

        char32_t Label() const { return info & 0x1FFFFFu; }
        bool End() const { return (info & kEndBit) != 0; }
        bool Ascending() const { return (info & kAscendingBit) != 0; }
        void SetEnd() { info |= kEndBit; }
        uint32_t Children() const { return (info >> 21) & 0xFFu; }
        void CountChild() {
            if (Children() < 0xFF) info += 1u << 21;
        }
        static BuildNode Make(char32_t label, bool end, uint32_t children) {
            BuildNode b;
            // A node made from the frozen form does not know its children's order.
            b.info = (label & 0x1FFFFFu) | (std::min<uint32_t>(children, 0xFF) << 21) | (end ? kEndBit : 0) |
                     (children == 0 ? kAscendingBit : 0);
            return b;
        }
    };
    // Past this many children a node's children are found through a hash index instead of
    // its sibling list (the root of a list of a few thousand different characters).
    static constexpr uint32_t kListedChildren = 16;
    // Frozen nodes with at least this many children are looked up through wideIndex; below
    // it a scan of adjacent labels is faster (an English root has 49 children).
    static constexpr uint32_t kScannedChildren = 64;
    static constexpr size_t kStartCapacity = 16;
    // Trees this small get no dense tables: their root has a child or two.
    static constexpr uint32_t kDenseTreeNodes = 1024;

    Impl();
    Impl(const Impl& other);

    // ---- Build form (authoritative while !frozen).
    std::vector<BuildNode> build;
    std::unordered_map<uint64_t, uint32_t> buildIndex;  // (parent << 32 | character) -> child
    // The path of the last added word, so that a sorted or near-sorted list only looks up the
    // node where it leaves the previous word.
    std::u32string lastWord;
    std::vector<uint32_t> lastPath;

    // ---- Frozen form (authoritative while frozen).
    struct Node {
        uint32_t first;  // index of the first child; kEndBit when this node ends a word
        uint8_t label;   // alphabet index (see wideLabels)
        uint8_t count;   // number of children; kManyChildren: see manyChildren
        uint16_t hint;   // bit (s & 15) is set for the alphabet index s of every child
    };
    static constexpr uint8_t kManyChildren = 255;
    std::vector<Node> nodes;  // node 0 is the root, its children are 1 .. root's count
    // Only for a tree of more than 255 different characters, whose labels do not fit in a
    // node; then it holds every node's label and Node::label is unused.
    std::vector<uint32_t> wideLabels;
    std::vector<std::pair<uint32_t, uint32_t>> manyChildren;  // (node, count), sorted
    // Alphabet index -> character. Indices go by how often a character labels a node, so the
    // most common letters get hint bits of their own.
    std::vector<char32_t> symbols;
    // ASCII characters' indices, kAsciiElsewhere for one that is absent or (in a tree of more
    // than 255 characters) has an index too large, which otherSymbols then holds.
    static constexpr uint8_t kAsciiElsewhere = 0xFF;
    std::array<uint8_t, 128> asciiSymbol{};
    std::vector<std::pair<char32_t, uint32_t>> otherSymbols;  // sorted by character
    // (node << 32 | alphabet index) -> child, sorted, for nodes of kScannedChildren or more.
    std::vector<std::pair<uint64_t, uint32_t>> wideIndex;
    // Direct child tables for the root and its children (node ids 0 .. denseRows - 1), the
    // nodes with the most children and the most look-ups: dense[node * symbols + s] is the
    // child with label s or kNone. Empty when the table would be large.
    std::vector<uint32_t> dense;
    uint32_t denseRows = 0;

    size_t wordCount = 0;
    mutable std::atomic<bool> frozen{false};
    mutable std::mutex freezeMutex;

    void Reset();
    void Add(std::u32string_view word);
    // Marks the node a word end; counts it when it was not one.
    void MarkEnd(uint32_t buildNode);
    uint32_t FindChild(uint32_t buildNode, char32_t c) const;  // kNone when absent
    uint32_t FindOrCreateChild(uint32_t buildNode, char32_t c);
    // Adds a child known not to exist yet.
    uint32_t AppendChild(uint32_t buildNode, char32_t c);

    // Freezing is logically const: the words do not change, only their layout.
    void EnsureFrozen() const {
        if (!frozen.load(std::memory_order_acquire)) const_cast<Impl*>(this)->FreezeLocked();
    }
    void EnsureThawed();

    // ---- Frozen-form accessors (call EnsureFrozen first).
    uint32_t NodeTotal() const { return static_cast<uint32_t>(nodes.size()); }
    uint32_t First(uint32_t node) const { return nodes[node].first & kIndexMask; }
    uint32_t ChildCount(uint32_t node) const {
        return nodes[node].count == kManyChildren ? ManyChildren(node) : nodes[node].count;
    }
    uint32_t End(uint32_t node) const { return First(node) + ChildCount(node); }
    bool IsEnd(uint32_t node) const { return (nodes[node].first & kEndBit) != 0; }
    bool Wide() const { return !wideLabels.empty(); }
    uint32_t LabelOf(uint32_t node) const { return Wide() ? wideLabels[node] : nodes[node].label; }
    char32_t CharOf(uint32_t node) const { return symbols[LabelOf(node)]; }
    static uint16_t HintBit(uint32_t symbol) { return static_cast<uint16_t>(1u << (symbol & 15)); }
    uint32_t ManyChildren(uint32_t node) const {
        auto it = std::lower_bound(manyChildren.begin(), manyChildren.end(), std::make_pair(node, 0u));
        return it->second;
    }

    uint32_t Symbol(char32_t c) const {
        if (c < 128 && asciiSymbol[c] != kAsciiElsewhere) return asciiSymbol[c];
        size_t lo = 0, hi = otherSymbols.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (otherSymbols[mid].first < c) lo = mid + 1;
            else hi = mid;
        }
        return lo < otherSymbols.size() && otherSymbols[lo].first == c ? otherSymbols[lo].second : kNoSymbol;
    }
    uint32_t IndexedChild(uint32_t node, uint32_t symbol) const {
        const uint64_t key = (static_cast<uint64_t>(node) << 32) | symbol;
        size_t lo = 0, hi = wideIndex.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (wideIndex[mid].first < key) lo = mid + 1;
            else hi = mid;
        }
        return lo < wideIndex.size() && wideIndex[lo].first == key ? wideIndex[lo].second : kNone;
    }
    uint32_t DenseChild(uint32_t node, uint32_t symbol) const {
        return dense[static_cast<size_t>(node) * symbols.size() + symbol];
    }
    uint32_t ChildBySymbol(uint32_t node, uint32_t symbol) const {
        if (node < denseRows) return DenseChild(node, symbol);
        if (!(nodes[node].hint & HintBit(symbol))) return kNone;
        const uint32_t begin = First(node), end = End(node);
        if (end - begin >= kScannedChildren) return IndexedChild(node, symbol);
        if (Wide()) {
            for (uint32_t i = begin; i < end; ++i)
                if (wideLabels[i] == symbol) return i;
        } else {
            for (uint32_t i = begin; i < end; ++i)
                if (nodes[i].label == symbol) return i;
        }
        return kNone;
    }
    uint32_t Child(uint32_t node, char32_t c) const {
        const uint32_t s = Symbol(c);
        return s == kNoSymbol ? kNone : ChildBySymbol(node, s);
    }

private:
    void FreezeLocked();
};

// Decodes the character at s[i] and advances i, by the rules of Utf8ToU32 (an invalid byte is
// one U+FFFD), without allocating: look-ups and the board search decode on the fly.
inline char32_t NextChar(std::string_view s, size_t& i) { return utf8::Next(s, i); }

}  // namespace plimsy
