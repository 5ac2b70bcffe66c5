#include "GeneratorUtils.h"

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

// Per-cell codes of a search: the alphabet index of the cell's letter for a cell a path may
// enter, or a marker. The board is kept with a blocked border so that no step needs a bounds
// check, and a cell on the current path is blocked while it is on it.
constexpr int32_t kUnknown = -1;  // not looked at yet; all bytes 0xFF, so memset fills it
constexpr int32_t kBlocked = -2;  // hole, start tile, empty letter, a letter the tree lacks, border, on the path
constexpr int32_t kMulti = -3;    // a letter of several characters (GetGrid never makes one)

// A tree this large is searched with the whole board converted up front, reading the tiles
// in memory order; a smaller one (verification's one-word trees) converts a cell only when a
// path reaches it, since most never are.
constexpr uint32_t kEagerTreeNodes = 1024;

struct CellText {
    char bytes[4];
    uint8_t size;
};

// Reused between searches: verification runs thousands of tiny searches in a row.
struct Scratch {
    std::vector<int32_t> codes;
    std::vector<uint16_t> neighbourHints;
    std::vector<CellText> texts;
    std::string text;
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
    Search(const Grid& grid, const Impl& trie, int width, int height, Scratch& scratch,
           std::vector<std::string>* found)
        : grid_(grid), trie_(trie), nodes_(trie.nodes.data()), wideLabels_(trie.wideLabels.data()),
          denseRows_(trie.denseRows), w_(width),
          h_(height), stride_(static_cast<size_t>(height) + 2), found_(found), text_(scratch.text) {
        const size_t cells = (static_cast<size_t>(width) + 2) * stride_;
        scratch.codes.assign(cells, kUnknown);
        codes_ = scratch.codes.data();
        for (size_t y = 0; y < stride_; ++y) {
            codes_[y] = kBlocked;
            codes_[cells - stride_ + y] = kBlocked;
        }
        for (size_t x = 1; x <= static_cast<size_t>(width); ++x) {
            codes_[x * stride_] = kBlocked;
            codes_[x * stride_ + stride_ - 1] = kBlocked;
        }
        if constexpr (kCollect) {
            scratch.texts.resize(cells);
            texts_ = scratch.texts.data();
            text_.clear();
        }
        if (trie.NodeTotal() >= kEagerTreeNodes) {
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y) Convert(Index(x, y), x, y);
            // Which hint bits the neighbours of each cell can match: a path whose node has
            // none of them stops without looking at a single neighbour.
            scratch.neighbourHints.assign(cells, 0);
            hints_ = scratch.neighbourHints.data();
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y) {
                    const size_t p = Index(x, y);
                    hints_[p] = Hint(p - stride_) | Hint(p - 1) | Hint(p + 1) | Hint(p + stride_);
                }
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
        if constexpr (kCollect) text_.assign(tile->Letter);
        Visit(Index(p.x, p.y), node, chars);
    }

    int count = 0;

private:
    size_t Index(int x, int y) const { return (static_cast<size_t>(x) + 1) * stride_ + static_cast<size_t>(y) + 1; }

    uint16_t Hint(size_t p) const {
        const int32_t code = codes_[p];
        return code >= 0 ? Impl::HintBit(static_cast<uint32_t>(code)) : code == kMulti ? 0xFFFF : 0;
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
                if (symbol != Impl::kNoSymbol) {
                    code = static_cast<int32_t>(symbol);
                    if constexpr (kCollect) {
                        CellText& t = texts_[p];
                        t.size = static_cast<uint8_t>(i);
                        for (size_t k = 0; k < i; ++k) t.bytes[k] = letter[k];
                    }
                }
            }
        }
        codes_[p] = code;
        return code;
    }

    // node has just been reached by stepping onto cell p.
    void Visit(size_t p, uint32_t node, int chars) {
        const Impl::Node& n = nodes_[node];
        if ((n.first & Impl::kEndBit) && chars >= 3) {
            ++count;
            if constexpr (kCollect) found_->push_back(text_);
        }
        const uint32_t begin = n.first & Impl::kIndexMask;
        const uint32_t end = nodes_[node + 1].first & Impl::kIndexMask;
        if (begin == end) return;
        if (hints_ != nullptr && !(n.hint & hints_[p])) return;
        const Span children{node, begin, end, n.hint};
        const int32_t saved = codes_[p];
        codes_[p] = kBlocked;
        // Left, down, up, right: the order in which words are reported.
        Enter(p - stride_, children, chars);
        Enter(p - 1, children, chars);
        Enter(p + 1, children, chars);
        Enter(p + stride_, children, chars);
        codes_[p] = saved;
    }

    struct Span {
        uint32_t parent, begin, end;
        uint16_t hint;
    };

    const Tile* TileAt(size_t p) const {
        return grid_.At(static_cast<int>(p / stride_) - 1, static_cast<int>(p % stride_) - 1);
    }

    [[gnu::always_inline]] inline void Enter(size_t p, const Span& children, int chars) {
        int32_t code = codes_[p];
        if (code == kUnknown) code = Convert(p, static_cast<int>(p / stride_) - 1, static_cast<int>(p % stride_) - 1);
        if (code >= 0) {
            const uint32_t symbol = static_cast<uint32_t>(code);
            // The hint settles most misses without reading the children.
            if (!(children.hint & Impl::HintBit(symbol))) return;
            uint32_t child = children.begin;
            if (children.parent < denseRows_) {
                child = trie_.DenseChild(children.parent, symbol);
                if (child == Impl::kNone) return;
            } else if (children.end - children.begin >= Impl::kScannedChildren) {
                child = trie_.IndexedChild(children.parent, symbol);
                if (child == Impl::kNone) return;
            } else if constexpr (kWide) {
                while (child < children.end && wideLabels_[child] != symbol) ++child;
                if (child == children.end) return;
            } else {
                while (child < children.end && nodes_[child].label != symbol) ++child;
                if (child == children.end) return;
            }
            if constexpr (kCollect) {
                const CellText& t = texts_[p];
                text_.append(t.bytes, t.size);
                Visit(p, child, chars + 1);
                text_.resize(text_.size() - t.size);
            } else {
                Visit(p, child, chars + 1);
            }
        } else if (code == kMulti) {
            const Tile* tile = TileAt(p);
            int added = 0;
            const uint32_t node = StepLetter(trie_, children.parent, tile->Letter, added);
            if (node == Impl::kNone) return;
            if constexpr (kCollect) text_.append(tile->Letter);
            Visit(p, node, chars + added);
            if constexpr (kCollect) text_.resize(text_.size() - tile->Letter.size());
        }
    }

    const Grid& grid_;
    const Impl& trie_;
    const Impl::Node* nodes_;
    const uint32_t* wideLabels_;
    const uint32_t denseRows_;
    const int w_, h_;
    const size_t stride_;
    std::vector<std::string>* found_;
    std::string& text_;
    int32_t* codes_ = nullptr;
    uint16_t* hints_ = nullptr;
    CellText* texts_ = nullptr;
};

template <bool kWide, bool kCollect>
int RunWith(const Grid& grid, const Impl& t, int width, int height, const std::vector<GridPosition>& starts,
            std::vector<std::string>* found) {
    Search<kWide, kCollect> search(grid, t, width, height, ThreadScratch(), found);
    for (const GridPosition& p : starts) search.From(p);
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
