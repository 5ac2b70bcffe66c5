#include "LevelGeneration/GeneratorUtils.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "LevelGeneration/Text.h"

namespace plimsy {
namespace {

struct Board {
    Grid grid;
    std::vector<GridPosition> starts;  // every start tile, x ascending, then y ascending
    int width = 0, height = 0;
};

// Rows from the top (y = height - 1) down to y = 0, cells separated by spaces: "*c" is a start
// tile with letter c, "-" a hole, "_" a tile whose letter is empty, anything else a tile.
Board MakeBoard(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : rows) {
        std::istringstream in(row);
        std::vector<std::string> line;
        for (std::string cell; in >> cell;) line.push_back(cell);
        cells.push_back(line);
    }
    Board b;
    b.height = static_cast<int>(cells.size());
    b.width = static_cast<int>(cells[0].size());
    b.grid = Grid(b.width, b.height);
    for (int x = 0; x < b.width; ++x) {
        for (int y = 0; y < b.height; ++y) {
            std::string cell = cells[static_cast<size_t>(b.height - 1 - y)][static_cast<size_t>(x)];
            if (cell == "-") continue;
            const bool start = cell[0] == '*';
            if (start) cell.erase(0, 1);
            if (cell == "_") cell.clear();
            b.grid.Set(x, y, Tile(cell, start ? 0 : 1, GridPosition{x, y}));
            if (start) b.starts.push_back(GridPosition{x, y});
        }
    }
    return b;
}

Tries Tree(const std::vector<std::string>& words) {
    Tries t;
    for (const auto& w : words) t.Add(std::string_view(w));
    return t;
}

std::vector<std::string> Find(const Board& b, const Tries& t) {
    const auto found = GeneratorUtils::FindWordsInGrid(b.grid, t, b.width, b.height, b.starts);
    EXPECT_EQ(GeneratorUtils::CountWordsInGrid(b.grid, t, b.width, b.height, b.starts), static_cast<int>(found.size()));
    return found;
}

using Words = std::vector<std::string>;

TEST(GeneratorUtilsTest, Directions) {
    const struct {
        GridPosition v;
        Direction d;
    } cases[] = {
        {{0, 1}, Direction::Up},          {{1, 1}, Direction::Up_Right}, {{1, 0}, Direction::Right},
        {{1, -1}, Direction::Right_Down}, {{0, -1}, Direction::Down},    {{-1, -1}, Direction::Down_Left},
        {{-1, 0}, Direction::Left},       {{-1, 1}, Direction::Left_Up}, {{0, 0}, Direction::None},
        {{2, 0}, Direction::None},        {{0, -2}, Direction::None},
    };
    for (const auto& c : cases) EXPECT_EQ(GeneratorUtils::GetDirection(c.v), c.d) << c.v.x << "," << c.v.y;
    for (Direction d : {Direction::Up_Right, Direction::Right_Down, Direction::Down_Left, Direction::Left_Up})
        EXPECT_TRUE(GeneratorUtils::IsDirectionDiagonal(d));
    for (Direction d : {Direction::Up, Direction::Right, Direction::Down, Direction::Left, Direction::None})
        EXPECT_FALSE(GeneratorUtils::IsDirectionDiagonal(d));
}

TEST(GeneratorUtilsTest, OneEntryPerPath) {
    const Tries t = Tree({"cat", "ca"});
    EXPECT_EQ(Find(MakeBoard({"*c a t"}), t), Words{"cat"});
    // From c: up then right, right then up, and straight right.
    EXPECT_EQ(Find(MakeBoard({"a t -", "*c a t"}), t), (Words{"cat", "cat", "cat"}));
}

TEST(GeneratorUtilsTest, ReportsInNeighbourOrderAndKeepsGoing) {
    // From the centre: left, down, up, right; "od" is a prefix of "ode" and "odes".
    const Board b = MakeBoard({
        "- - e - -",
        "- - c - -",
        "e a *o d e",
        "- - b - s",
        "- - e - -",
    });
    EXPECT_EQ(Find(b, Tree({"odes", "ode", "oce", "obe", "oae"})), (Words{"oae", "obe", "oce", "ode", "odes"}));
    const Board turn = MakeBoard({"*o d e", "- - s"});
    EXPECT_EQ(Find(turn, Tree({"odes", "ode"})), (Words{"ode", "odes"}));
}

TEST(GeneratorUtilsTest, TracingRules) {
    const Tries t = Tree({"cat", "at", "aba", "tac"});
    const struct {
        const char* what;
        std::vector<std::string> rows;
        Words found;
    } cases[] = {
        {"diagonal", {"- - t", "- a -", "*c - -"}, {}},
        {"through a start tile", {"*c *a t"}, {}},
        {"start tile not entered, own start fine", {"*c a t", "*a - -"}, {"cat"}},
        {"hole", {"*c - a t"}, {}},
        {"empty letter", {"*c _ a", "- - t"}, {}},
        {"two letters are never a word", {"*a t"}, {}},
        {"no revisits", {"*a b"}, {}},
        {"empty start letter starts nothing", {"*_ c a t"}, {}},
        {"letter not in the tree", {"*c x t"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(MakeBoard(c.rows), t), c.found) << c.what;
}

TEST(GeneratorUtilsTest, MultiByteLettersAndTheCurrentTree) {
    const Tries t = Tree({"åsa", "ös"});
    EXPECT_EQ(Find(MakeBoard({"*å s a", "*ö s -"}), t), Words{"åsa"});
    EXPECT_EQ(GeneratorUtils::allCurrentWords, &t);
    EXPECT_TRUE(GeneratorUtils::IsWord(U"åsa"));
    EXPECT_FALSE(GeneratorUtils::IsWord(U"ös"));  // a word, but too short
    EXPECT_FALSE(GeneratorUtils::IsWord(U"ås"));
}

TEST(GeneratorUtilsTest, SizeArgumentsBoundTheSearch) {
    const Board b = MakeBoard({"*c a t"});
    const Tries t = Tree({"cat"});
    EXPECT_TRUE(GeneratorUtils::FindWordsInGrid(b.grid, t, 2, 1, b.starts).empty());
    EXPECT_TRUE(GeneratorUtils::FindWordsInGrid(b.grid, t, 0, 0, b.starts).empty());
    EXPECT_EQ(GeneratorUtils::FindWordsInGrid(b.grid, t, 3, 1, {{0, 0}, {7, 7}, {-1, 0}}), Words{"cat"});
    EXPECT_TRUE(GeneratorUtils::FindWordsInGrid(b.grid, Tries(), 3, 1, b.starts).empty());
}

TEST(GeneratorUtilsTest, TreeWithAWideAlphabet) {
    Tries t;
    for (char32_t c = 0x10000; c < 0x10000 + 70000; ++c) t.Add(std::u32string{c, c, c});
    t.Add(std::string_view("cat"));
    const std::string wide = U32ToUtf8(std::u32string(1, char32_t{0x10000 + 69999}));
    const Board b = MakeBoard({"*c a t", "*" + wide + " " + wide + " " + wide});
    EXPECT_EQ(Find(b, t), (Words{wide + wide + wide, "cat"}));
}

// The search spelled out as plainly as possible: texts and sets of words and prefixes.
class ReferenceSearch {
public:
    ReferenceSearch(const Grid& grid, int w, int h, const std::set<std::u32string>& words)
        : grid_(grid), w_(w), h_(h), words_(words), visited_(static_cast<size_t>(w * h), false) {
        for (const auto& word : words)
            for (size_t k = 0; k <= word.size(); ++k) prefixes_.insert(word.substr(0, k));
    }
    Words Run(const std::vector<GridPosition>& starts) {
        for (const auto& p : starts)
            if (!grid_.At(p)->Letter.empty()) Util(p.x, p.y, U"");
        return found_;
    }

private:
    void Util(int x, int y, const std::u32string& str) {
        visited_[static_cast<size_t>(x * h_ + y)] = true;
        const std::u32string text = str + Utf8ToU32(grid_.At(x, y)->Letter);
        if (text.size() >= 3 && words_.count(text)) found_.push_back(U32ToUtf8(text));
        if (prefixes_.count(text)) {
            for (int nx = x - 1; nx <= x + 1 && nx < w_; ++nx) {
                for (int ny = y - 1; ny <= y + 1 && ny < h_; ++ny) {
                    if (nx < 0 || ny < 0 || visited_[static_cast<size_t>(nx * h_ + ny)] || (nx != x && ny != y))
                        continue;
                    const Tile* tile = grid_.At(nx, ny);
                    if (tile != nullptr && !tile->StartTile && !tile->Letter.empty()) Util(nx, ny, text);
                }
            }
        }
        visited_[static_cast<size_t>(x * h_ + y)] = false;
    }
    const Grid& grid_;
    int w_, h_;
    const std::set<std::u32string>& words_;
    std::set<std::u32string> prefixes_;
    std::vector<bool> visited_;
    Words found_;
};

TEST(GeneratorUtilsTest, RandomBoardsMatchReference) {
    const std::vector<std::string> letters = {"a", "b", "å", "e"};
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + static_cast<int>(rng() % 5), h = 1 + static_cast<int>(rng() % 5);
        Board b;
        b.width = w;
        b.height = h;
        b.grid = Grid(w, h);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                const auto roll = static_cast<unsigned>(rng() % 100);
                if (roll < 10) continue;  // hole
                const std::string letter = roll < 14 ? "" : letters[rng() % letters.size()];
                const bool start = roll % 5 == 0;
                b.grid.Set(x, y, Tile(letter, start ? 0 : 1, GridPosition{x, y}));
                if (start) b.starts.push_back({x, y});
            }
        }
        std::set<std::u32string> words;
        Tries t;
        // Every other round, filler words of letters not on the board make the tree large
        // enough to be searched with the whole board converted up front.
        if (round % 2 == 1) {
            for (char first = 'f'; first <= 'z'; ++first)
                for (char second = 'f'; second <= 'z'; ++second)
                    for (char third = 'f'; third <= 'h'; ++third) {
                        const std::string filler{first, second, third};
                        t.Add(std::string_view(filler));
                        words.insert(Utf8ToU32(filler));
                    }
        }
        const int count = static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) {
            std::string word;
            for (int k = 0, len = 1 + static_cast<int>(rng() % 6); k < len; ++k)
                word += letters[rng() % letters.size()];
            t.Add(std::string_view(word));
            words.insert(Utf8ToU32(word));
        }
        ReferenceSearch reference(b.grid, w, h, words);
        ASSERT_EQ(Find(b, t), reference.Run(b.starts)) << "round " << round;
    }
}

}  // namespace
}  // namespace plimsy
