#include "GeneratorUtils.h"

#include "Text.h"
#include "TriesImpl.h"

namespace plimsy {

const Tries* GeneratorUtils::allCurrentWords = nullptr;

Direction GeneratorUtils::GetDirection(GridPosition v) {
    if (v.x == 0 && v.y == 1) return Direction::Up;
    if (v.x == 1 && v.y == 1) return Direction::Up_Right;
    if (v.x == 1 && v.y == 0) return Direction::Right;
    if (v.x == 1 && v.y == -1) return Direction::Right_Down;
    if (v.x == 0 && v.y == -1) return Direction::Down;
    if (v.x == -1 && v.y == -1) return Direction::Down_Left;
    if (v.x == -1 && v.y == 0) return Direction::Left;
    if (v.x == -1 && v.y == 1) return Direction::Left_Up;
    return Direction::None;
}

bool GeneratorUtils::IsDirectionDiagonal(Direction d) {
    return d == Direction::Up_Right || d == Direction::Right_Down || d == Direction::Down_Left ||
           d == Direction::Left_Up;
}

bool GeneratorUtils::IsWord(std::u32string_view str) {
    return str.size() >= 3 && allCurrentWords != nullptr && allCurrentWords->FindWord(str);
}

namespace {

using Impl = Tries::Impl;

// Each cell of a search has a code (the alphabet index of its letter, or a marker) and a hint
// bit (Impl::HintBit of that index; 0 for a cell no path may enter). Testing a node's hint
// against the cell's bit settles with one test whether a step there is possible at all: the
// search is a storm of such small unpredictable decisions, and branches it cannot predict are
// most of its cost. The board has a blocked border so no step needs a bounds check, and a cell
// on the current path has its bit cleared while it is on it.
constexpr int32_t kUnknown = -1;  // not looked at yet (hint 0xFFFF, so that the test lets it through)
constexpr int32_t kBlocked = -2;  // hole, start tile, empty letter, a letter the tree lacks, border
constexpr int32_t kMulti = -3;    // a letter of several characters (GetGrid never makes one); hint 0xFFFF

// A tree this large is searched with the whole board converted up front, reading the tiles
// in memory order; a smaller one (verification's one-word trees) converts a cell only when a
// path reaches it, since most never are.
constexpr uint32_t kEagerTreeNodes = 1024;

// One cell of the current path: its alphabet index, or the tile's own letter (the start cell,
// or a letter of several characters).
struct PathCell {
    int32_t code;
    const std::string* letter;
};

// Reused between searches: verification runs thousands of tiny searches in a row.
struct Scratch {
    std::vector<int32_t> codes;
    std::vector<uint16_t> cellHints;
    std::vector<uint16_t> neighbourHints;
    std::vector<PathCell> path;
    std::string text;                              // every found word, back to back
    std::vector<std::pair<size_t, size_t>> found;  // (offset, size) in text
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Follows a whole letter from node; adds its characters to chars.
uint32_t StepLetter(const Impl& t, uint32_t node, std::string_view letter, int& chars) {
    size_t i = 0;
    while (i < letter.size() && node != Impl::kNone) {
        node = t.Child(node, NextChar(letter, i));
        ++chars;
    }
    return node;
}

template <bool kWide, bool kCollect>
class Search {
public:
    Search(const Grid& grid, const Impl& trie, int width, int height, Scratch& scratch)
        : grid_(grid),
          trie_(trie),
          nodes_(trie.nodes.data()),
          wideLabels_(trie.wideLabels.data()),
          symbols_(trie.symbols.data()),
          denseRows_(trie.denseRows),
          w_(width),
          h_(height),
          stride_(static_cast<size_t>(height) + 2),
          scratch_(scratch) {
        const size_t cells = (static_cast<size_t>(width) + 2) * stride_;
        scratch.codes.assign(cells, kUnknown);
        scratch.cellHints.assign(cells, 0xFFFF);
        codes_ = scratch.codes.data();
        cellHints_ = scratch.cellHints.data();
        auto block = [&](size_t p) {
            codes_[p] = kBlocked;
            cellHints_[p] = 0;
        };
        for (size_t y = 0; y < stride_; ++y) {
            block(y);
            block(cells - stride_ + y);
        }
        for (size_t x = 1; x <= static_cast<size_t>(width); ++x) {
            block(x * stride_);
            block(x * stride_ + stride_ - 1);
        }
        if constexpr (kCollect) {
            scratch.path.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            path_ = scratch.path.data();
            scratch.text.clear();
            scratch.found.clear();
        }
        if (trie.NodeTotal() >= kEagerTreeNodes) {
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y) Convert(Index(x, y), x, y);
            // Which hint bits the neighbours of each cell can match: a path whose node has
            // none of them stops without looking at a single neighbour.
            scratch.neighbourHints.resize(cells);
            hints_ = scratch.neighbourHints.data();
            for (int x = 0; x < width; ++x) {
                size_t p = Index(x, 0);
                for (int y = 0; y < height; ++y, ++p)
                    hints_[p] = cellHints_[p - stride_] | cellHints_[p - 1] | cellHints_[p + 1] |
                                cellHints_[p + stride_];
            }
        }
    }

    void From(GridPosition p) {
        if (p.x < 0 || p.y < 0 || p.x >= w_ || p.y >= h_) return;
        const Tile* tile = grid_.At(p);
        // An empty start letter can never be traced, so nothing starts there.
        if (tile == nullptr || tile->Letter.empty()) return;
        int chars = 0;
        const uint32_t node = StepLetter(trie_, 0, tile->Letter, chars);
        if (node == Impl::kNone) return;
        if constexpr (kCollect) path_[0] = PathCell{kMulti, &tile->Letter};
        Visit(Index(p.x, p.y), node, chars, 0);
    }

    int count = 0;

private:
    size_t Index(int x, int y) const { return (static_cast<size_t>(x) + 1) * stride_ + static_cast<size_t>(y) + 1; }

    const Tile* TileAt(size_t p) const {
        return grid_.At(static_cast<int>(p / stride_) - 1, static_cast<int>(p % stride_) - 1);
    }

    int32_t Convert(size_t p, int x, int y) {
        const Tile* tile = grid_.At(x, y);
        int32_t code = kBlocked;
        if (tile != nullptr && !tile->StartTile && !tile->Letter.empty()) {
            const std::string& letter = tile->Letter;
            size_t i = 0;
            const char32_t c = NextChar(letter, i);
            if (i != letter.size()) {
                code = kMulti;
            } else {
                const uint32_t symbol = trie_.Symbol(c);
                if (symbol != Impl::kNoSymbol) code = static_cast<int32_t>(symbol);
            }
        }
        codes_[p] = code;
        cellHints_[p] = code >= 0 ? Impl::HintBit(static_cast<uint32_t>(code)) : code == kMulti ? 0xFFFF : 0;
        return code;
    }

    void Report(int depth) {
        ++count;
        if constexpr (kCollect) {
            std::string& text = scratch_.text;
            const size_t offset = text.size();
            for (int k = 0; k <= depth; ++k) {
                if (path_[k].code < 0) {
                    text += *path_[k].letter;
                    continue;
                }
                const char32_t c = symbols_[path_[k].code];
                if (c < 0x80) text.push_back(static_cast<char>(c));
                else AppendUtf8(text, c);
            }
            scratch_.found.emplace_back(offset, text.size() - offset);
        }
    }

    // node has just been reached by stepping onto cell p, the depth-th cell of the path.
    void Visit(size_t p, uint32_t node, int chars, int depth) {
        const Impl::Node n = nodes_[node];
        if ((n.first & Impl::kEndBit) && chars >= 3) Report(depth);
        if (n.count == 0) return;
        if (hints_ != nullptr && !(n.hint & hints_[p])) return;
        const uint32_t begin = n.first & Impl::kIndexMask;
        const Span children{node, begin, n.count == Impl::kManyChildren ? trie_.ManyChildren(node) : n.count, n.hint};
        // Which of left, down, up and right may continue, as bits in that order: testing all
        // four at once and walking the bits costs far fewer mispredicted branches than four
        // separate tests.
        const size_t around[4] = {p - stride_, p - 1, p + 1, p + stride_};
        unsigned open = 0;
        for (unsigned d = 0; d < 4; ++d) open |= static_cast<unsigned>((n.hint & cellHints_[around[d]]) != 0) << d;
        if (open == 0) return;
        const uint16_t saved = cellHints_[p];
        cellHints_[p] = 0;
        do {
            Enter(around[__builtin_ctz(open)], children, chars, depth);
            open &= open - 1;
        } while (open != 0);
        cellHints_[p] = saved;
    }

    struct Span {
        uint32_t parent, begin, count;
        uint16_t hint;
    };

    [[gnu::always_inline]] inline void Enter(size_t p, const Span& children, int chars, int depth) {
        // Visit let this cell through on its hint bit (taken before the earlier branches ran;
        // they leave the board as they found it, apart from converting cells, and the look-up
        // below settles a converted cell that does not match).
        int32_t code = codes_[p];
        if (code == kUnknown) {
            code = Convert(p, static_cast<int>(p / stride_) - 1, static_cast<int>(p % stride_) - 1);
            if (!(children.hint & cellHints_[p])) return;
        }
        if (code >= 0) {
            const uint32_t symbol = static_cast<uint32_t>(code);
            uint32_t child;
            if (children.parent < denseRows_) {
                child = trie_.DenseChild(children.parent, symbol);
                if (child == Impl::kNone) return;
            } else if (children.count == 1) {
                // The common case deep in the tree; the hint has nearly always got it right.
                child = children.begin;
                if (Label(child) != symbol) return;
            } else if (children.count >= Impl::kScannedChildren) {
                child = trie_.IndexedChild(children.parent, symbol);
                if (child == Impl::kNone) return;
            } else {
                child = children.begin;
                const uint32_t end = children.begin + children.count;
                while (child < end && Label(child) != symbol) ++child;
                if (child == end) return;
            }
            if constexpr (kCollect) path_[depth + 1] = PathCell{code, nullptr};
            Visit(p, child, chars + 1, depth + 1);
        } else if (code == kMulti) {
            const Tile* tile = TileAt(p);
            int added = 0;
            const uint32_t node = StepLetter(trie_, children.parent, tile->Letter, added);
            if (node == Impl::kNone) return;
            if constexpr (kCollect) path_[depth + 1] = PathCell{kMulti, &tile->Letter};
            Visit(p, node, chars + added, depth + 1);
        }
    }

    uint32_t Label(uint32_t node) const {
        if constexpr (kWide) return wideLabels_[node];
        else return nodes_[node].label;
    }

    const Grid& grid_;
    const Impl& trie_;
    const Impl::Node* nodes_;
    const uint32_t* wideLabels_;
    const char32_t* symbols_;
    const uint32_t denseRows_;
    const int w_, h_;
    const size_t stride_;
    Scratch& scratch_;
    int32_t* codes_ = nullptr;
    uint16_t* cellHints_ = nullptr;
    uint16_t* hints_ = nullptr;
    PathCell* path_ = nullptr;
};

template <bool kWide, bool kCollect>
int RunWith(const Grid& grid, const Impl& t, int width, int height, const std::vector<GridPosition>& starts,
            std::vector<std::string>* found) {
    Scratch& scratch = ThreadScratch();
    Search<kWide, kCollect> search(grid, t, width, height, scratch);
    for (const GridPosition& p : starts) search.From(p);
    if constexpr (kCollect) {
        // Made once at the end, at their final size: growing the list word by word would move
        // every word several times.
        found->reserve(scratch.found.size());
        for (const auto& [offset, size] : scratch.found) found->emplace_back(scratch.text.data() + offset, size);
    }
    return search.count;
}

template <bool kCollect>
int Run(const Grid& grid, const Tries& trie, int width, int height, const std::vector<GridPosition>& starts,
        std::vector<std::string>* found) {
    GeneratorUtils::allCurrentWords = &trie;
    if (width <= 0 || height <= 0) return 0;
    const Impl& t = trie.Internal();
    t.EnsureFrozen();
    if (t.ChildCount(0) == 0) return 0;
    if (t.Wide()) return RunWith<true, kCollect>(grid, t, width, height, starts, found);
    return RunWith<false, kCollect>(grid, t, width, height, starts, found);
}

}  // namespace

std::vector<std::string> GeneratorUtils::FindWordsInGrid(const Grid& grid, const Tries& wordsToFind, int width,
                                                         int height, const std::vector<GridPosition>& startPositions) {
    std::vector<std::string> found;
    Run<true>(grid, wordsToFind, width, height, startPositions, &found);
    return found;
}

int GeneratorUtils::CountWordsInGrid(const Grid& grid, const Tries& wordsToFind, int width, int height,
                                     const std::vector<GridPosition>& startPositions) {
    return Run<false>(grid, wordsToFind, width, height, startPositions, nullptr);
}

}  // namespace plimsy
