// The few cryptographic primitives the backend needs: HMAC-SHA256, SHA-256, a secure random
// source, constant-time comparison and the URL-safe base64 used in tokens and ids.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plimsy::cloud {

class Crypto {
public:
    // Raw 32-byte MAC of data under key.
    static std::string HmacSha256(std::string_view key, std::string_view data);
    static std::string Sha256(std::string_view data);
    static std::string Hex(std::string_view bytes);
    // Throws when the system's random source fails: a guessable id or secret is worse than none.
    static std::string RandomBytes(size_t count);
    // Letters and digits only, so the result is a valid document id and needs no escaping.
    static std::string RandomId(size_t length);
    static bool ConstantTimeEquals(std::string_view a, std::string_view b);

    // Unpadded base64url. Decoding is strict: padding, foreign characters and non-zero
    // trailing bits are refused, so one token has exactly one spelling.
    static std::string Base64UrlEncode(std::string_view bytes);
    static std::optional<std::string> Base64UrlDecode(std::string_view text);
};

// HMAC-SHA256 under one key, with the keyed inner and outer states computed once: every
// request checks a token, and setting up a MAC from scratch costs more than the MAC itself.
class HmacKey {
public:
    explicit HmacKey(std::string_view key);
    ~HmacKey();
    HmacKey(HmacKey&&) noexcept;
    HmacKey& operator=(HmacKey&&) noexcept;

    std::string Mac(std::string_view data) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace plimsy::cloud
