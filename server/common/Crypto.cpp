// OpenSSL-backed implementations of the hashes and of the token source.
#include "server/common/Crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace server {

namespace {

// Writes the high half of each byte first, so the byte 0xaf becomes "af" and the text is twice as
// long as the input.
std::string toHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

// The buffer has room for OpenSSL's largest digest, and the final call reports how many bytes were
// really used. Only those are encoded: 16 bytes give 32 digits for MD5, 32 give 64 for SHA-256.
// The unique_ptr frees the context on the throwing path too.
std::string digestHex(const EVP_MD* type, std::string_view data) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), type, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1) {
        throw std::runtime_error("digest failed");
    }
    return toHex(digest.data(), size);
}

} // namespace

std::string Crypto::newToken() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the random source failed");
    }
    return toHex(bytes.data(), bytes.size());
}

std::string Crypto::sha256Hex(std::string_view data) { return digestHex(EVP_sha256(), data); }

std::string Crypto::md5Hex(std::string_view data) { return digestHex(EVP_md5(), data); }

std::string Crypto::hmacSha256Hex(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int size = 0;
    // HMAC returns null on failure; on success size is 32, which gives 64 digits.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), mac.data(), &size)) {
        throw std::runtime_error("HMAC failed");
    }
    return toHex(mac.data(), size);
}

bool Crypto::equalConstantTime(std::string_view a, std::string_view b) {
    // The lengths must agree first, because CRYPTO_memcmp reads a.size() bytes from both sides. A
    // differing length therefore returns at once, and only the contents are compared in constant
    // time.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Accepts just the alphabet that toHex writes, so upper-case digits fail.
bool Crypto::isLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace server
