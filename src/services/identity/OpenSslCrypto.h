// SHA-256 and the system's secure random source through OpenSSL.
#pragma once

#include "platform/Crypto.h"

namespace plimsy {

class OpenSslCrypto final : public ICrypto {
public:
    std::array<uint8_t, 32> Sha256(std::string_view data) const override;
    bool SecureRandomBytes(uint8_t* out, size_t count) const override;
    // The process-wide instance.
    static const ICrypto& Default();
};

}  // namespace plimsy
