// libFuzzer entry points for the data loaders and record decoders, one program per loader
// (PLIMSY_FUZZ_LOADER names it). A loader may accept the input or refuse it with its error
// type; any other exception, a crash or a sanitizer report is a fault.
//
//   PLIMSY_CMAKE_ARGS="-DPLIMSY_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++" tools/bootstrap.sh
//   ninja -C build fuzz_level && build/bin/fuzz_level -max_total_time=60 data/levels tests/catalogue/fixtures/levels
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/JsonReader.h"

#if PLIMSY_FUZZ_LOADER == 1
#include "LevelGeneration/LevelJson.h"
#elif PLIMSY_FUZZ_LOADER == 2
#include "LevelGeneration/GameDefinitionsJson.h"
#elif PLIMSY_FUZZ_LOADER == 3
#include "LevelGeneration/catalogue/CatalogueJson.h"
#elif PLIMSY_FUZZ_LOADER == 4
#include "economy/ItemCatalogue.h"
#include "economy/OfferCatalogue.h"
#elif PLIMSY_FUZZ_LOADER == 5
#include "state/DeviceFileEnvelope.h"
#include "state/RecordFile.h"
#include "state/UserStateDocument.h"
#endif

namespace {

void Load(std::string_view text, std::span<const uint8_t> bytes) {
    using namespace plimsy;
    (void)bytes;
#if PLIMSY_FUZZ_LOADER == 0
    const Json doc = ParseJson(text);
    const JsonReader root(doc);
    // Walk every value with every typed read: each either answers or refuses.
    auto walk = [](auto& self, const JsonReader& v) -> void {
        for (auto read :
             {+[](const JsonReader& r) { (void)r.AsInt(); }, +[](const JsonReader& r) { (void)r.AsString(); },
              +[](const JsonReader& r) { (void)r.AsColor(); }, +[](const JsonReader& r) { (void)r.AsBool(); }}) {
            try {
                read(v);
            } catch (const JsonError&) {
            }
        }
        if (v.Value().is_array()) v.Elements([&](const JsonReader& e) { self(self, e); });
        if (v.Value().is_object()) v.Members([&](const std::string&, const JsonReader& e) { self(self, e); });
    };
    walk(walk, root);
#elif PLIMSY_FUZZ_LOADER == 1
    LevelFromJson(text);
#elif PLIMSY_FUZZ_LOADER == 2
    LevelParametersFromJson(text);
    GameDefinitionsFromJson(text, "", [](LanguageCode, std::string_view) { return false; });
#elif PLIMSY_FUZZ_LOADER == 3
    CatalogueFromJson(text, "");
#elif PLIMSY_FUZZ_LOADER == 4
    static const ItemCatalogue shipped = ItemCatalogue::LoadShipped();
    try {
        ItemCatalogue::Parse(text);
    } catch (const JsonError&) {
    }
    OfferCatalogue::Parse(text, shipped);
#elif PLIMSY_FUZZ_LOADER == 5
    try {
        RecordFile::Decode(DeviceFileEnvelope::Wrap(bytes));
    } catch (const JsonError&) {
    }
    UserStateFromDocument(text);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Load(text, std::span<const uint8_t>(data, size));
    } catch (const plimsy::JsonError&) {
        // A refusal: the contract.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped exception: %s\n", e.what());
        std::abort();
    }
    return 0;
}
