// The digest and the secure random source the identity sign-in needs (the Apple nonce).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plimsy {

class ICrypto {
public:
    virtual ~ICrypto() = default;
    virtual std::array<uint8_t, 32> Sha256(std::string_view data) const = 0;
    // False when the source cannot deliver: a guessable value is worse than none.
    virtual bool SecureRandomBytes(uint8_t* out, size_t count) const = 0;
};

}  // namespace plimsy
