// The catalogue's loaders given thousands of broken variants of real files: each either loads
// or refuses with a one-line message; nothing else escapes, nothing crashes or hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../support/DataMutations.h"
#include "LevelGeneration/catalogue/CatalogueJson.h"
#include "LevelGeneration/catalogue/DailyCalendarData.h"
#include "LevelGeneration/catalogue/EventData.h"

namespace plimsy {
namespace {

namespace fs = std::filesystem;
using testing::ExpectClearOutcome;
using testing::MutationRun;
using testing::ReadSeedFile;

const std::string kSource = PLIMSY_SOURCE_DIR;

// A private copy of a data folder, so a mutant can be written over one of its files while the
// files it refers to stay where the loader looks for them.
class ScratchCopy {
public:
    ScratchCopy(const std::string& from, const std::string& name)
        : dir_(fs::temp_directory_path() / ("plimsy-fuzz-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(from, dir_, fs::copy_options::recursive);
    }
    ~ScratchCopy() { fs::remove_all(dir_); }
    std::string Write(const std::string& file, const std::string& text) const {
        const fs::path path = dir_ / file;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path.string();
    }
    std::string Dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

TEST(CatalogueFuzzTest, PackCatalogueRefusesBrokenFilesClearly) {
    const std::string fixtures = kSource + "/tests/catalogue/fixtures";
    MutationRun run(0xC47A, 3000);
    const size_t ran = run.Each({ReadSeedFile(fixtures + "/catalogue.json")}, [&](const std::string& mutant) {
        ExpectClearOutcome<DataError>([&] { CatalogueFromJson(mutant, fixtures); }, mutant);
    });
    RecordProperty("cases", static_cast<int>(ran));
}

TEST(CatalogueFuzzTest, DailyCalendarAndEventFilesRefuseBrokenFilesClearly) {
    const ScratchCopy daily(kSource + "/data/daily", "daily");
    const std::string months = ReadSeedFile(kSource + "/data/daily/months.json");
    MutationRun dailyRun(0xDA11, 1500);
    dailyRun.Each({months}, [&](const std::string& mutant) {
        const std::string path = daily.Write("months.json", mutant);
        ExpectClearOutcome<DataError>([&] { LoadDailyCalendarFile(path); }, mutant);
    });

    const std::string eventDir = kSource + "/data/events/summer-picnic";
    const ScratchCopy event(kSource + "/data/events", "events");
    const std::string files[] = {"event.json", "tiers.json", "definition.json"};
    MutationRun eventRun(0xE7E7, 1500);
    size_t turn = 0;
    std::vector<std::string> seeds;
    for (const auto& f : files) seeds.push_back(ReadSeedFile(eventDir + "/" + f));
    eventRun.Each(seeds, [&](const std::string& mutant) {
        const std::string& file = files[turn++ % std::size(files)];
        event.Write("summer-picnic/" + file, mutant);
        ExpectClearOutcome<DataError>([&] { LoadEventFile(event.Dir() + "/summer-picnic/event.json", event.Dir()); },
                                      mutant);
        event.Write("summer-picnic/" + file, ReadSeedFile(eventDir + "/" + file));
    });
}

}  // namespace
}  // namespace plimsy
