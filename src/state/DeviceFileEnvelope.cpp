#include "DeviceFileEnvelope.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

namespace plimsy {
namespace {

constexpr uint8_t kMagic[4] = {'P', 'L', 'M', 'Y'};

void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetLe(std::span<const uint8_t> in, size_t offset, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[offset + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

}  // namespace

uint32_t DeviceFileEnvelope::Crc32(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; records are far smaller, but feed in pieces to be exact.
    size_t offset = 0;
    while (offset < bytes.size()) {
        const size_t piece = std::min<size_t>(bytes.size() - offset, std::numeric_limits<uInt>::max());
        crc = crc32(crc, bytes.data() + offset, static_cast<uInt>(piece));
        offset += piece;
    }
    return static_cast<uint32_t>(crc);
}

std::vector<uint8_t> DeviceFileEnvelope::Wrap(std::span<const uint8_t> payload) {
    if (payload.size() > std::numeric_limits<uint32_t>::max()) throw DataError("payload too large for a device file");
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + payload.size());
    out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
    PutLe(out, kFormatVersion, 2);
    PutLe(out, payload.size(), 4);
    PutLe(out, Crc32(payload), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::span<const uint8_t> DeviceFileEnvelope::Unwrap(std::span<const uint8_t> file) {
    if (file.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin()))
        throw DataError("not a Plimsy device file (bad header)");
    const uint32_t version = GetLe(file, 4, 2);
    if (version != kFormatVersion) throw DataError("unsupported device file format version " + std::to_string(version));
    const uint32_t length = GetLe(file, 6, 4);
    if (length != file.size() - kHeaderSize)
        throw DataError("truncated or padded file (payload length " + std::to_string(length) + ", found " +
                        std::to_string(file.size() - kHeaderSize) + " bytes)");
    std::span<const uint8_t> payload = file.subspan(kHeaderSize);
    if (GetLe(file, 10, 4) != Crc32(payload)) throw DataError("checksum mismatch");
    return payload;
}

}  // namespace plimsy
