// Hashes and random tokens from OpenSSL, for the bearer tokens, the request signatures and the
// run tickets. Used by GameApi, SignatureCheck and RunTickets.
#pragma once

#include <string>
#include <string_view>

namespace server {

class Crypto {
public:
    // 256 bits from the OS random source, as 64 lower-case hex digits.
    static std::string newToken();
    static std::string sha256Hex(std::string_view data);
    static std::string md5Hex(std::string_view data);
    static std::string hmacSha256Hex(std::string_view key, std::string_view data);
    // Compares without an early exit, so the time taken does not tell how much matched.
    static bool equalConstantTime(std::string_view a, std::string_view b);
    static bool isLowerHex(std::string_view text, std::size_t length);
};

} // namespace server
