// The item and offer catalogues given thousands of broken variants of the shipped files: each
// either loads or refuses with a one-line message naming the file; nothing else escapes.
#include <gtest/gtest.h>

#include "../support/DataMutations.h"
#include "LevelGeneration/DataError.h"
#include "economy/ItemCatalogue.h"
#include "economy/OfferCatalogue.h"

namespace plimsy {
namespace {

using testing::ExpectClearOutcome;
using testing::MutationRun;
using testing::ReadSeedFile;

const std::string kEconomy = std::string(PLIMSY_SOURCE_DIR) + "/data/economy";

TEST(EconomyDataFuzzTest, ItemsAndOffersRefuseBrokenFilesClearly) {
    MutationRun itemRun(0x17E45, 2500);
    const size_t ran = itemRun.Each({ReadSeedFile(kEconomy + "/items.json")}, [](const std::string& m) {
        ExpectClearOutcome<DataError>(
            [&] {
                try {
                    ItemCatalogue::Parse(m, "items.json");
                } catch (const DataError& e) {
                    EXPECT_EQ(std::string(e.what()).rfind("items.json: ", 0), 0u) << e.what();
                    throw;
                }
            },
            m);
    });
    RecordProperty("itemCases", static_cast<int>(ran));

    const ItemCatalogue items = ItemCatalogue::Load(kEconomy + "/items.json");
    MutationRun offerRun(0x0FFE5, 2500);
    offerRun.Each({ReadSeedFile(kEconomy + "/offers.json")}, [&](const std::string& m) {
        ExpectClearOutcome<DataError>([&] { OfferCatalogue::Parse(m, items, "offers.json"); }, m);
    });
}

}  // namespace
}  // namespace plimsy
