#include "OpenSslCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

namespace plimsy {

std::array<uint8_t, 32> OpenSslCrypto::Sha256(std::string_view data) const {
    std::array<uint8_t, 32> digest{};
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != digest.size())
        throw std::runtime_error("SHA-256 is not available");
    return digest;
}

bool OpenSslCrypto::SecureRandomBytes(uint8_t* out, size_t count) const {
    while (count > 0) {
        const int chunk = count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
        if (RAND_bytes(out, chunk) != 1) return false;
        out += chunk;
        count -= static_cast<size_t>(chunk);
    }
    return true;
}

const ICrypto& OpenSslCrypto::Default() {
    static const OpenSslCrypto instance;
    return instance;
}

}  // namespace plimsy
