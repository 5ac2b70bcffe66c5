#include "AppleNonce.h"

#include <array>
#include <stdexcept>

namespace plimsy::AppleNonce {

static_assert(kCharset.size() == 64);

std::string GenerateRandomString(int length, const ICrypto& crypto) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    std::string result;
    result.reserve(static_cast<size_t>(length));
    int remaining = length;
    while (remaining > 0) {
        std::array<uint8_t, 16> bytes{};
        if (!crypto.SecureRandomBytes(bytes.data(), bytes.size()))
            throw std::runtime_error("Unable to generate nonce: the secure random source failed");
        for (uint8_t byte : bytes) {
            if (remaining == 0) break;
            if (byte < kCharset.size()) {
                result += kCharset[byte];
                --remaining;
            }
        }
    }
    return result;
}

std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce, const ICrypto& crypto) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (uint8_t byte : crypto.Sha256(rawNonce)) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

}  // namespace plimsy::AppleNonce
