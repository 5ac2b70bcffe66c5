// The nonce of an Apple sign-in: Apple signs the SHA-256 of a raw nonce into its identity
// token and the authentication service checks it against the raw nonce, so a token cannot be
// replayed by someone who never knew the raw one.
#pragma once

#include <string>

#include "platform/Crypto.h"

namespace plimsy::AppleNonce {

inline constexpr std::string_view kCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

// length characters of kCharset from the secure source; bytes of 64 and above are skipped so
// every character is equally likely. Throws std::invalid_argument for length <= 0 and
// std::runtime_error when the source fails.
std::string GenerateRandomString(int length, const ICrypto& crypto);
// 64 lower-case hexadecimal digits of the SHA-256 of the raw nonce's UTF-8 bytes.
std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce, const ICrypto& crypto);

}  // namespace plimsy::AppleNonce
