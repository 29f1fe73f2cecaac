// MD5 from OpenSSL's one-shot digest.
#include "protocol/RequestSignature.hpp"

#include "protocol/ApiDescription.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace protocol {

bool RequestSignature::isValidSalt(std::string_view salt) {
    return salt.size() == saltLength && std::all_of(salt.begin(), salt.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

std::string RequestSignature::sign(std::string_view salt, const std::map<std::string, std::string>& parameters) {
    std::string input(salt);
    for (const auto& [name, value] : parameters) {
        if (name != field::hash) input += value;
    }
    return md5Hex(input);
}

std::string RequestSignature::md5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string written;
    written.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        written += hex[digest[i] >> 4];
        written += hex[digest[i] & 0x0f];
    }
    return written;
}

}  // namespace protocol
