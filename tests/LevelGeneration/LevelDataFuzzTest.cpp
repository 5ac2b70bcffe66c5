// Level records and generator tunings given thousands of broken variants of real files: each
// either loads or refuses with a one-line message; nothing else escapes, crashes or hangs.
#include <gtest/gtest.h>

#include "../support/DataMutations.h"
#include "LevelGeneration/GameDefinitionsJson.h"
#include "LevelGeneration/LevelJson.h"

namespace plimsy {
namespace {

using testing::ExpectClearOutcome;
using testing::MutationRun;
using testing::ReadSeedFile;

const std::string kSource = PLIMSY_SOURCE_DIR;

TEST(LevelDataFuzzTest, LevelRecordsRefuseBrokenTextClearly) {
    const std::string level = ReadSeedFile(kSource + "/tests/catalogue/fixtures/levels/fixed.json");
    MutationRun run(0x1E7E1, 3000);
    const size_t ran = run.Each({level, LevelToJson(LevelFromJson(level), 2)}, [](const std::string& mutant) {
        ExpectClearOutcome<DataError>(
            [&] {
                const LevelDefinition read = LevelFromJson(mutant);
                // What was read must write back and read again the same.
                EXPECT_EQ(LevelToJson(LevelFromJson(LevelToJson(read))), LevelToJson(read));
            },
            mutant);
    });
    RecordProperty("cases", static_cast<int>(ran));
}

TEST(LevelDataFuzzTest, TuningsAndGameDefinitionsRefuseBrokenTextClearly) {
    const std::string tunings = ReadSeedFile(kSource + "/data/authoring/tunings.json");
    const std::string definitions = ReadSeedFile(kSource +
                                                 "/tests/LevelGeneration/fixtures/generator/game-definitions.json");
    const std::string baseDir = kSource + "/tests/LevelGeneration/fixtures/generator";
    // Word lists are not read: the references are checked, the files' own reading is not at stake.
    const WordListFilter none = [](LanguageCode, std::string_view) { return false; };
    MutationRun run(0x7E5, 3000);
    size_t turn = 0;
    run.Each({tunings, definitions}, [&](const std::string& mutant) {
        if (turn++ % 2 == 0) ExpectClearOutcome<DataError>([&] { LevelParametersFromJson(mutant); }, mutant);
        else ExpectClearOutcome<DataError>([&] { GameDefinitionsFromJson(mutant, baseDir, none); }, mutant);
    });
}

}  // namespace
}  // namespace plimsy
