// The prefix tree on its own: building a whole language's tree from its all-words list (time
// and the tree's bytes), and the play-time path of a level's bonus words (deserialize a
// 200-word tree, answer one look-up). A node-per-map tree is measured beside the build as the
// plain baseline.
//
// The word list is Debian's american-english-huge (package wamerican-huge), or the file named
// by PLIMSY_BENCH_WORDLIST; without it the build benchmarks are skipped with a message and the
// bonus-tree benchmark uses generated words.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LevelGeneration/Dictionary.h"
#include "LevelGeneration/Text.h"
#include "LevelGeneration/TextFile.h"
#include "LevelGeneration/Tries.h"

using namespace plimsy;

namespace {

std::string LocateWordList() {
    if (const char* env = std::getenv("PLIMSY_BENCH_WORDLIST")) return env;
    const char* debian = "/usr/share/dict/american-english-huge";
    return std::filesystem::exists(debian) ? debian : "";
}

std::string g_listText;
std::vector<std::string> g_bonusWords;

void BM_TrieBuild_FullList(benchmark::State& state) {
    size_t bytes = 0, nodes = 0, words = 0;
    for (auto _ : state) {
        Tries t;
        Dictionary::BuildAllWords(g_listText, t);
        bytes = t.MemoryBytes();
        nodes = t.NodeCount();
        words = t.WordCount();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MemoryBytes"] = static_cast<double>(bytes);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["words"] = static_cast<double>(words);
}

// The baseline: a node per prefix with an ordered map of pointers to its children, over the
// same processed lines (the tree's own AllWords, so both hold the same set).
struct MapNode {
    std::map<char32_t, std::unique_ptr<MapNode>> children;
    bool end = false;
};

void BM_TrieBuild_NodeMapBaseline(benchmark::State& state) {
    Tries reference;
    Dictionary::BuildAllWords(g_listText, reference);
    const std::vector<std::u32string> words = reference.AllWords();
    size_t nodes = 0;
    for (auto _ : state) {
        MapNode root;
        nodes = 1;
        for (const auto& w : words) {
            MapNode* n = &root;
            for (char32_t c : w) {
                auto& child = n->children[c];
                if (!child) {
                    child = std::make_unique<MapNode>();
                    ++nodes;
                }
                n = child.get();
            }
            n->end = true;
        }
        benchmark::DoNotOptimize(root.children.size());
    }
    // Each node: its own allocation plus one map entry (red-black tree node) in its parent.
    constexpr size_t kMapEntry = 32 + sizeof(char32_t) + sizeof(std::unique_ptr<MapNode>);
    state.counters["MemoryBytes"] = static_cast<double>(nodes * (sizeof(MapNode) + kMapEntry));
    state.counters["nodes"] = static_cast<double>(nodes);
}

// Play time: a level's bonus tree arrives as text; the board deserializes it on the first
// traced word that is not a hidden word, then looks that word up.
void BM_BonusTree_DeserializeAndLookup(benchmark::State& state) {
    Tries source;
    for (const auto& w : g_bonusWords) source.Add(std::string_view(w));
    const std::string text = source.Serialize();
    const std::string& probe = g_bonusWords[g_bonusWords.size() / 2];
    for (auto _ : state) {
        Tries t;
        Tries::Deserialize(text, t);
        const bool found = t.FindWord(std::string_view(probe));
        benchmark::DoNotOptimize(found);
    }
    state.counters["words"] = static_cast<double>(source.WordCount());
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string path = LocateWordList();
    if (path.empty()) {
        std::fprintf(stderr,
                     "bench_trie: full-list benchmarks skipped: no word list (install Debian's wamerican-huge, or "
                     "set PLIMSY_BENCH_WORDLIST to a list of words one per line)\n");
    } else {
        g_listText = TextFile::Read(path);
    }

    // 200 bonus words: every 1,500th word of the list when there is one (a spread of first
    // letters, as a level's are), otherwise generated ones.
    if (!g_listText.empty()) {
        Tries all;
        Dictionary::BuildAllWords(g_listText, all);
        const auto words = all.AllWords();
        for (size_t i = 0; i < words.size() && g_bonusWords.size() < 200; i += words.size() / 200)
            if (words[i].size() >= 3) g_bonusWords.push_back(U32ToUtf8(words[i]));
    }
    std::mt19937 rng(5);
    while (g_bonusWords.size() < 200) {
        std::string w;
        for (int k = 0, n = 3 + static_cast<int>(rng() % 5); k < n; ++k) w += static_cast<char>('a' + rng() % 26);
        g_bonusWords.push_back(w);
    }

    if (!g_listText.empty()) {
        benchmark::RegisterBenchmark("BM_TrieBuild_FullList", BM_TrieBuild_FullList)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TrieBuild_NodeMapBaseline", BM_TrieBuild_NodeMapBaseline)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_BonusTree_DeserializeAndLookup", BM_BonusTree_DeserializeAndLookup)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
