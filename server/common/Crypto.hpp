// Hashes, random tokens and base64 from OpenSSL, for the bearer tokens, the request signatures
// and the run tickets. Used by GameApi, SignatureCheck and RunTickets.
#pragma once

#include <optional>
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
    // Standard base64 with padding; nothing when the text is not that.
    static std::optional<std::string> base64Decode(std::string_view text);
    static std::string base64Encode(std::string_view bytes);
    // Compares without an early exit, so the time taken does not tell how much matched.
    static bool equalConstantTime(std::string_view a, std::string_view b);
    static bool isLowerHex(std::string_view text, std::size_t length);
};

} // namespace server
