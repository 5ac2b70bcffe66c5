#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace plimsy::cloud {
namespace {

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::string Crypto::HmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(out.data()), length);
}

std::string Crypto::Sha256(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> out{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data());
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

std::string Crypto::Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string Crypto::RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("the secure random source failed");
    return out;
}

std::string Crypto::RandomId(size_t length) {
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        // Rejection sampling keeps every character equally likely (62 does not divide 256).
        for (unsigned char b : RandomBytes(length)) {
            if (b >= 248) continue;
            out.push_back(kIdAlphabet[b % 62]);
            if (out.size() == length) break;
        }
    }
    return out;
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Crypto::Base64UrlEncode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out.push_back(kBase64Url[(v >> 18) & 63]);
        out.push_back(kBase64Url[(v >> 12) & 63]);
        out.push_back(kBase64Url[(v >> 6) & 63]);
        out.push_back(kBase64Url[v & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = at(i) << 16;
        out.push_back(kBase64Url[(v >> 18) & 63]);
        out.push_back(kBase64Url[(v >> 12) & 63]);
    } else if (rest == 2) {
        const uint32_t v = (at(i) << 16) | (at(i + 1) << 8);
        out.push_back(kBase64Url[(v >> 18) & 63]);
        out.push_back(kBase64Url[(v >> 12) & 63]);
        out.push_back(kBase64Url[(v >> 6) & 63]);
    }
    return out;
}

std::optional<std::string> Crypto::Base64UrlDecode(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = Base64Value(c);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

struct HmacKey::State {
    EVP_MD* md = nullptr;
    EVP_MD_CTX* inner = nullptr;
    EVP_MD_CTX* outer = nullptr;
    ~State() {
        EVP_MD_CTX_free(inner);
        EVP_MD_CTX_free(outer);
        EVP_MD_free(md);
    }
};

HmacKey::HmacKey(std::string_view key) : state_(std::make_unique<State>()) {
    constexpr size_t kBlock = 64;  // SHA-256's block size
    std::string block = key.size() > kBlock ? Crypto::Sha256(key) : std::string(key);
    block.resize(kBlock, '\0');
    std::string ipad = block, opad = block;
    for (size_t i = 0; i < kBlock; ++i) {
        ipad[i] = static_cast<char>(ipad[i] ^ 0x36);
        opad[i] = static_cast<char>(opad[i] ^ 0x5c);
    }
    state_->md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    state_->inner = EVP_MD_CTX_new();
    state_->outer = EVP_MD_CTX_new();
    if (!state_->md || !state_->inner || !state_->outer || EVP_DigestInit_ex(state_->inner, state_->md, nullptr) != 1 ||
        EVP_DigestUpdate(state_->inner, ipad.data(), ipad.size()) != 1 ||
        EVP_DigestInit_ex(state_->outer, state_->md, nullptr) != 1 ||
        EVP_DigestUpdate(state_->outer, opad.data(), opad.size()) != 1)
        throw std::runtime_error("HMAC-SHA256 set-up failed");
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(ipad.data(), ipad.size());
    OPENSSL_cleanse(opad.data(), opad.size());
}

HmacKey::~HmacKey() = default;
HmacKey::HmacKey(HmacKey&&) noexcept = default;
HmacKey& HmacKey::operator=(HmacKey&&) noexcept = default;

std::string HmacKey::Mac(std::string_view data) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> inner{};
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int innerLength = 0, outLength = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_MD_CTX_copy_ex(ctx, state_->inner) == 1 &&
                    EVP_DigestUpdate(ctx, data.data(), data.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, inner.data(), &innerLength) == 1 &&
                    EVP_MD_CTX_copy_ex(ctx, state_->outer) == 1 &&
                    EVP_DigestUpdate(ctx, inner.data(), innerLength) == 1 &&
                    EVP_DigestFinal_ex(ctx, out.data(), &outLength) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("HMAC-SHA256 failed");
    return std::string(reinterpret_cast<const char*>(out.data()), outLength);
}

}  // namespace plimsy::cloud
