// The player record's decoders given thousands of broken variants of real records: the device
// file's CBOR payload and the cloud document's JSON each either decode or refuse with a one-line
// message; the remote configuration's lists fall back to none. Nothing else escapes, crashes or
// hangs, however deep a broken record nests.
#include <gtest/gtest.h>

#include "../support/DataMutations.h"
#include "state/DeviceFileEnvelope.h"
#include "state/RecordFile.h"
#include "state/RemoteConfigs.h"
#include "StateTestSupport.h"
#include "state/UserStateDocument.h"

namespace plimsy {
namespace {

using testing::ExpectClearOutcome;
using testing::MutationRun;

std::string AsText(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(RecordFuzzTest, DeviceRecordsRefuseBrokenPayloadsClearly) {
    // The envelope's checksum would stop byte damage at the door; the payload inside is what a
    // damaged or hand-made file puts in front of the decoder, so mutants are sealed again.
    const std::vector<uint8_t> user = RecordFile::Encode(test::FullUserState());
    const std::vector<uint8_t> local = RecordFile::Encode(test::FullLocalUserState());
    MutationRun run(0xCB0, 3000);
    const size_t ran = run.Each({AsText(DeviceFileEnvelope::Unwrap(user)), AsText(DeviceFileEnvelope::Unwrap(local))},
                                [](const std::string& m) {
                                    const std::vector<uint8_t> payload(m.begin(), m.end());
                                    const std::vector<uint8_t> file = DeviceFileEnvelope::Wrap(payload);
                                    ExpectClearOutcome<DataError>([&] { RecordFile::Decode(file); }, m);
                                });
    RecordProperty("cases", static_cast<int>(ran));

    std::vector<uint8_t> deep(200000, 0x81);  // arrays of one element, nested
    deep.push_back(0xF6);
    EXPECT_THROW(RecordFile::Decode(DeviceFileEnvelope::Wrap(deep)), DataError);
}

TEST(RecordFuzzTest, CloudDocumentsAndRemoteListsRefuseBrokenTextClearly) {
    MutationRun run(0xD0C, 3000);
    run.Each({UserStateToDocument(test::FullUserState()), UserStateToDocument(test::FullUserState(), 2)},
             [](const std::string& m) { ExpectClearOutcome<DataError>([&] { UserStateFromDocument(m); }, m); });

    MutationRun lists(0x11575, 2000);
    lists.Each({R"({"levelIds": [12, 40, 1007]})", R"({"blockedVersions": ["1.2.0", "1.3.1"]})"},
               [](const std::string& m) {
                   ExpectClearOutcome<DataError>(
                       [&] {
                           RemoteConfigs::ParseLevelBlockList(m);
                           RemoteConfigs::ParseBlockedVersions(m);
                       },
                       m);
               });
}

}  // namespace
}  // namespace plimsy
