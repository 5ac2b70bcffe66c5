// The board word search over a whole language: the bonus-word collection pass on 20,000 seeded
// 10 x 10 boards, against a straightforward solver on a double-array DAWG (dawgdic) run on the
// same boards in the same run; and the verifier's per-word check (a one-word tree).
//
// The word list is Debian's american-english-huge (package wamerican-huge), or the file named
// by PLIMSY_BENCH_WORDLIST; without it the program says so and runs nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LevelGeneration/Dictionary.h"
#include "LevelGeneration/GeneratorUtils.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "LevelGeneration/Tile.h"
#include "LevelGeneration/Tries.h"

#ifdef PLIMSY_HAVE_DAWGDIC
#include <dawgdic/dawg-builder.h>
#include <dawgdic/dictionary-builder.h>
#include <dawgdic/dictionary.h>
#endif

using namespace plimsy;

namespace {

constexpr int kBoards = 20000;
constexpr int kSize = 10;
constexpr double kHoleChance = 0.10;
constexpr double kStartChance = 0.20;

std::string LocateWordList() {
    if (const char* env = std::getenv("PLIMSY_BENCH_WORDLIST")) return env;
    const char* debian = "/usr/share/dict/american-english-huge";
    return std::filesystem::exists(debian) ? debian : "";
}

struct Board {
    Grid grid;
    std::vector<GridPosition> starts;
};

struct Data {
    Tries trie;
    std::vector<Board> boards;
    std::vector<std::string> sortedWords;  // byte-wise sorted, unique: the anchor's input
#ifdef PLIMSY_HAVE_DAWGDIC
    dawgdic::Dictionary dawg;
#endif
    // Verification: words known to be traceable, each with its board and its one-word tree.
    struct Check {
        const Board* board;
        std::string word;
        Tries tree;
    };
    std::vector<Check> checks;
};

uint64_t Checksum(const std::vector<std::string>& words, uint64_t h) {
    for (const std::string& w : words) {
        for (unsigned char c : w) h = (h ^ c) * 1099511628211ull;
        h = (h ^ '\n') * 1099511628211ull;
    }
    return h;
}

std::vector<Board> MakeBoards(const std::vector<std::u32string>& words) {
    // Letters in proportion to how often they occur in the list's words.
    std::map<char32_t, uint64_t> counts;
    for (const auto& w : words)
        for (char32_t c : w)
            if (c >= 0x80 || (c >= 'a' && c <= 'z')) ++counts[c];
    std::vector<std::string> letters;
    std::vector<double> weights;
    for (auto [c, n] : counts) {
        letters.push_back(U32ToUtf8(std::u32string(1, c)));
        weights.push_back(static_cast<double>(n));
    }
    std::mt19937_64 rng(20240601);
    std::discrete_distribution<size_t> pickLetter(weights.begin(), weights.end());
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::vector<Board> boards(kBoards);
    for (Board& b : boards) {
        b.grid = Grid(kSize, kSize);
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y) {
                if (chance(rng) < kHoleChance) continue;
                const bool start = chance(rng) < kStartChance;
                const std::string& letter = letters[pickLetter(rng)];
                b.grid.Set(x, y, Tile(letter, start ? 0 : 1, GridPosition{x, y}));
                if (start) b.starts.push_back(GridPosition{x, y});
            }
        }
    }
    return boards;
}

#ifdef PLIMSY_HAVE_DAWGDIC
// What one would write first on top of a DAWG: recursion over the board, the prefix as a
// string, each letter followed byte by byte.
class DawgSolver {
public:
    DawgSolver(const dawgdic::Dictionary& dict, const Grid& grid, int w, int h, std::vector<std::string>& out)
        : dict_(dict), grid_(grid), w_(w), h_(h), visited_(static_cast<size_t>(w) * h, 0), out_(out) {}

    void From(GridPosition p) {
        const Tile* tile = grid_.At(p);
        if (tile == nullptr || tile->Letter.empty()) return;
        dawgdic::BaseType index = dict_.root();
        for (char c : tile->Letter)
            if (!dict_.Follow(c, &index)) return;
        prefix_ = tile->Letter;
        Visit(p.x, p.y, index, 1);
    }

private:
    void Visit(int x, int y, dawgdic::BaseType index, int chars) {
        if (chars >= 3 && dict_.has_value(index)) out_.push_back(prefix_);
        visited_[static_cast<size_t>(x) * h_ + y] = 1;
        static constexpr int kDx[] = {-1, 0, 0, 1};
        static constexpr int kDy[] = {0, -1, 1, 0};
        for (int d = 0; d < 4; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_ || visited_[static_cast<size_t>(nx) * h_ + ny]) continue;
            const Tile* tile = grid_.At(nx, ny);
            if (tile == nullptr || tile->StartTile || tile->Letter.empty()) continue;
            dawgdic::BaseType next = index;
            bool ok = true;
            for (char c : tile->Letter)
                if (!dict_.Follow(c, &next)) {
                    ok = false;
                    break;
                }
            if (!ok) continue;
            prefix_ += tile->Letter;
            Visit(nx, ny, next, chars + 1);
            prefix_.resize(prefix_.size() - tile->Letter.size());
        }
        visited_[static_cast<size_t>(x) * h_ + y] = 0;
    }

    const dawgdic::Dictionary& dict_;
    const Grid& grid_;
    int w_, h_;
    std::vector<uint8_t> visited_;
    std::string prefix_;
    std::vector<std::string>& out_;
};

std::vector<std::string> DawgFind(const dawgdic::Dictionary& dict, const Board& b) {
    std::vector<std::string> out;
    DawgSolver solver(dict, b.grid, kSize, kSize, out);
    for (const GridPosition& p : b.starts) solver.From(p);
    return out;
}
#endif

Data* g_data = nullptr;

bool Setup(const std::string& path) {
    auto* data = new Data();
    const std::string text = TextFile::Read(path);
    Dictionary::BuildAllWords(text, data->trie);
    const std::vector<std::u32string> words = data->trie.AllWords();
    for (const auto& w : words) data->sortedWords.push_back(U32ToUtf8(w));
    std::sort(data->sortedWords.begin(), data->sortedWords.end());
    data->sortedWords.erase(std::unique(data->sortedWords.begin(), data->sortedWords.end()), data->sortedWords.end());
    data->boards = MakeBoards(words);

    uint64_t ours = 14695981039346656037ull;
    size_t paths = 0;
    for (const Board& b : data->boards) {
        const auto found = GeneratorUtils::FindWordsInGrid(b.grid, data->trie, kSize, kSize, b.starts);
        ours = Checksum(found, ours);
        paths += found.size();
        // The verifier's check: a handful of traceable words per board, each in its own tree.
        if (data->checks.size() < 20000) {
            std::vector<std::string> distinct;
            for (const std::string& w : found)
                if (std::find(distinct.begin(), distinct.end(), w) == distinct.end() && distinct.size() < 8)
                    distinct.push_back(w);
            for (const std::string& w : distinct) {
                Data::Check check{&b, w, Tries()};
                check.tree.Add(w);
                check.tree.Freeze();
                data->checks.push_back(std::move(check));
            }
        }
    }
    std::printf("word list: %s, %zu words, %zu tree nodes; %d boards, %zu paths (%.1f per board)\n", path.c_str(),
                data->trie.WordCount(), data->trie.NodeCount(), kBoards, paths, static_cast<double>(paths) / kBoards);

#ifdef PLIMSY_HAVE_DAWGDIC
    dawgdic::DawgBuilder builder;
    for (const std::string& w : data->sortedWords)
        if (!builder.Insert(w.c_str(), w.size(), 1)) {
            std::fprintf(stderr, "FATAL: dawgdic refused the word list at \"%s\"\n", w.c_str());
            std::abort();
        }
    dawgdic::Dawg dawg;
    builder.Finish(&dawg);
    if (!dawgdic::DictionaryBuilder::Build(dawg, &data->dawg)) {
        std::fprintf(stderr, "FATAL: dawgdic could not build its dictionary\n");
        std::abort();
    }
    uint64_t anchor = 14695981039346656037ull;
    for (const Board& b : data->boards) anchor = Checksum(DawgFind(data->dawg, b), anchor);
    if (anchor != ours) {
        std::fprintf(stderr, "FATAL: checksums differ (ours %016llx, dawgdic %016llx): the searches disagree\n",
                     static_cast<unsigned long long>(ours), static_cast<unsigned long long>(anchor));
        std::abort();
    }
    std::printf("checksums agree: %016llx; dawgdic dictionary %zu bytes\n", static_cast<unsigned long long>(ours),
                data->dawg.total_size());
#else
    std::printf("dawgdic not found at configure time: the anchor is not run\n");
#endif
    g_data = data;
    return true;
}

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void ReportBoards(benchmark::State& state, size_t paths, Clock::duration elapsed) {
    state.counters["us_per_board"] = Micros(elapsed) / (static_cast<double>(state.iterations()) * kBoards);
    state.counters["paths_per_board"] = static_cast<double>(paths) / kBoards;
}

void BM_BonusSearch_Ours(benchmark::State& state) {
    size_t paths = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        paths = 0;
        for (const Board& b : g_data->boards) {
            auto found = GeneratorUtils::FindWordsInGrid(b.grid, g_data->trie, kSize, kSize, b.starts);
            paths += found.size();
            benchmark::DoNotOptimize(found.data());
        }
    }
    ReportBoards(state, paths, Clock::now() - start);
}

#ifdef PLIMSY_HAVE_DAWGDIC
// The comparison that survives a busy machine: both searches over the same blocks of boards,
// taking turns at going first (the second finds the boards in cache), timed side by side.
void BM_BonusSearch_OursOverDawgdic(benchmark::State& state) {
    constexpr size_t kBlock = 250;
    Clock::duration ours{}, anchor{};
    bool oursFirst = true;
    for (auto _ : state) {
        for (size_t begin = 0; begin < g_data->boards.size(); begin += kBlock, oursFirst = !oursFirst) {
            const size_t end = std::min(begin + kBlock, g_data->boards.size());
            auto runOurs = [&] {
                const auto t0 = Clock::now();
                for (size_t i = begin; i < end; ++i) {
                    const Board& b = g_data->boards[i];
                    auto found = GeneratorUtils::FindWordsInGrid(b.grid, g_data->trie, kSize, kSize, b.starts);
                    benchmark::DoNotOptimize(found.data());
                }
                ours += Clock::now() - t0;
            };
            auto runAnchor = [&] {
                const auto t0 = Clock::now();
                for (size_t i = begin; i < end; ++i) {
                    auto found = DawgFind(g_data->dawg, g_data->boards[i]);
                    benchmark::DoNotOptimize(found.data());
                }
                anchor += Clock::now() - t0;
            };
            if (oursFirst) {
                runOurs();
                runAnchor();
            } else {
                runAnchor();
                runOurs();
            }
        }
    }
    const double boards = static_cast<double>(state.iterations()) * kBoards;
    state.counters["ours_us_per_board"] = Micros(ours) / boards;
    state.counters["dawgdic_us_per_board"] = Micros(anchor) / boards;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() /
                              std::chrono::duration<double>(anchor).count();
}

void BM_BonusSearch_DawgdicAnchor(benchmark::State& state) {
    size_t paths = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        paths = 0;
        for (const Board& b : g_data->boards) {
            auto found = DawgFind(g_data->dawg, b);
            paths += found.size();
            benchmark::DoNotOptimize(found.data());
        }
    }
    ReportBoards(state, paths, Clock::now() - start);
}
#endif

// The verifier's hidden-word check: how many paths spell one word (CountWordsInGrid with a
// tree holding only that word). The verifier checks every word of a level against the same
// board with a tree it has just made, so board and tree are in cache: the words of a level
// (board) are counted a few times in a row.
void BM_HiddenWordCheck_Count(benchmark::State& state) {
    constexpr int kRounds = 4;
    int64_t total = 0;
    size_t counted = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        for (size_t begin = 0; begin < g_data->checks.size();) {
            size_t end = begin;
            while (end < g_data->checks.size() && g_data->checks[end].board == g_data->checks[begin].board) ++end;
            for (int round = 0; round < kRounds; ++round) {
                for (size_t i = begin; i < end; ++i) {
                    const Data::Check& c = g_data->checks[i];
                    total += GeneratorUtils::CountWordsInGrid(c.board->grid, c.tree, kSize, kSize, c.board->starts);
                }
            }
            counted += (end - begin) * kRounds;
            begin = end;
        }
    }
    benchmark::DoNotOptimize(total);
    state.counters["ns_per_word"] = Micros(Clock::now() - start) * 1000.0 / static_cast<double>(counted);
}

// The whole step as the verifier takes it, on boards in no cache: make the one-word tree, count.
void BM_HiddenWordCheck_TreeAndCount(benchmark::State& state) {
    int64_t total = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        for (const Data::Check& c : g_data->checks) {
            Tries tree;
            tree.Add(std::string_view(c.word));
            total += GeneratorUtils::CountWordsInGrid(c.board->grid, tree, kSize, kSize, c.board->starts);
        }
    }
    benchmark::DoNotOptimize(total);
    state.counters["ns_per_word"] = Micros(Clock::now() - start) * 1000.0 /
                                    (static_cast<double>(state.iterations()) *
                                     static_cast<double>(g_data->checks.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string path = LocateWordList();
    if (path.empty()) {
        std::fprintf(stderr,
                     "bench_search: skipped: no word list (install Debian's wamerican-huge, or set "
                     "PLIMSY_BENCH_WORDLIST to a list of words one per line)\n");
        return 0;
    }
    Setup(path);
    benchmark::RegisterBenchmark("BM_BonusSearch_Ours", BM_BonusSearch_Ours)->Unit(benchmark::kMillisecond);
#ifdef PLIMSY_HAVE_DAWGDIC
    benchmark::RegisterBenchmark("BM_BonusSearch_DawgdicAnchor", BM_BonusSearch_DawgdicAnchor)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BonusSearch_OursOverDawgdic", BM_BonusSearch_OursOverDawgdic)
        ->Unit(benchmark::kMillisecond);
#endif
    benchmark::RegisterBenchmark("BM_HiddenWordCheck_Count", BM_HiddenWordCheck_Count)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HiddenWordCheck_TreeAndCount", BM_HiddenWordCheck_TreeAndCount)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
