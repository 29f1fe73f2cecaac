// Base64 as the wire uses it, from OpenSSL's block coder: the standard alphabet with padding
// for run records, and the URL alphabet without padding for identity proofs (JWT). The
// request layer, the run ticket keeper, the desktop sign-in's signer and the server use it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace protocol {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    static std::string encode(std::span<const std::uint8_t> bytes);
    // Nothing when the text is not standard base64 with its padding.
    static std::optional<std::string> decode(std::string_view text);
    static std::string encodeUrl(std::string_view bytes);
    // Nothing when the text is not unpadded base64url, or leaves bits that no bytes made.
    static std::optional<std::string> decodeUrl(std::string_view text);
};

}  // namespace protocol
