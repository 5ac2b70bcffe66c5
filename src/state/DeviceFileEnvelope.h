// The envelope of every file the game keeps on the device: it tells a whole, good file from a
// torn, truncated or bit-rotted one before its content is trusted.
//
//   offset 0   4 bytes  magic "PLMY"
//   offset 4   2 bytes  format version, little-endian (1)
//   offset 6   4 bytes  payload length, little-endian
//   offset 10  4 bytes  CRC-32 (zlib's) of the payload, little-endian
//   offset 14           payload: the content in CBOR
// The length must match the bytes that follow exactly, so every byte of the file is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "LevelGeneration/DataError.h"

namespace plimsy {

class DeviceFileEnvelope {
public:
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr size_t kHeaderSize = 14;

    static std::vector<uint8_t> Wrap(std::span<const uint8_t> payload);
    // The payload inside file; DataError naming the problem when the envelope does not hold.
    static std::span<const uint8_t> Unwrap(std::span<const uint8_t> file);
    static uint32_t Crc32(std::span<const uint8_t> bytes);
};

}  // namespace plimsy
