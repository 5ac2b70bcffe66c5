// Start-up cost of the shipped catalogue: ShippedCatalogue::Load reads the three mode files,
// their pack bundles, month entries and event, and the level-store indexes (every level's
// selection values and hidden words), validating all of it. Goal: well under 100 ms.
//
// Anchor: BM_InflateIndexes reads and gunzips the same index files without parsing them, so
// Load / anchor shows what the parsing and checks add to plain I/O. BM_LoadOneLevel is the
// cost of the full record of one level when it is played (one block inflated and parsed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include "LevelGeneration/catalogue/ShippedCatalogue.h"
#include "LevelGeneration/TextFile.h"

namespace {

const std::string kData = std::string(PLIMSY_SOURCE_DIR) + "/data";

void BM_LoadShippedCatalogue(benchmark::State& state) {
    size_t levels = 0;
    for (auto _ : state) {
        try {
            const plimsy::ShippedCatalogue catalogue = plimsy::ShippedCatalogue::Load(kData);
            levels = 0;
            for (const auto& store : catalogue.Stores()) levels += store->Entries().size();
            benchmark::DoNotOptimize(levels);
        } catch (const plimsy::DataError& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_LoadShippedCatalogue)->Unit(benchmark::kMillisecond);

void BM_InflateIndexes(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const char* mode : {"core", "daily", "event"}) {
            try {
                bytes += plimsy::TextFile::Read(kData + "/levels/" + mode + "/index.tsv.gz").size();
            } catch (const plimsy::DataError& e) {
                state.SkipWithError(e.what());
                return;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InflateIndexes)->Unit(benchmark::kMillisecond);

void BM_LoadOneLevel(benchmark::State& state) {
    std::optional<plimsy::ShippedCatalogue> catalogue;
    try {
        catalogue = plimsy::ShippedCatalogue::Load(kData);
    } catch (const plimsy::DataError& e) {
        state.SkipWithError(e.what());
        return;
    }
    const auto& store = *catalogue->Mode(plimsy::GameModeType::Core).typeLevels;
    const auto& entries = store.Entries();
    if (entries.empty()) {
        state.SkipWithError("no core levels");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        // A stride through the ids, so blocks and sizes vary as they do in play.
        plimsy::LevelDefinition level = store.LoadLevel(entries[i]);
        benchmark::DoNotOptimize(level.sequences.size());
        i = (i + 97) % entries.size();
    }
}
BENCHMARK(BM_LoadOneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
