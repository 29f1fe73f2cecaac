// The signature of the requests that change scores and progress: "hash" is the MD5, in 32
// lower-case hex digits, of the salt followed by every other parameter's value in ascending
// byte-wise name order, with no names and no separators; "time" is among the values, so a
// stamp is signed too. The salt is a secret the game and the server share, set in the same
// variable or file on both sides. ServerComponent signs with it, SignatureCheck checks.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace protocol {

class RequestSignature {
public:
    // Where both sides read the salt: this variable, else a file of this name in the
    // program's configuration folder, whose first line is the salt.
    static constexpr const char* saltVariable = "LANTERN_SIGNING_SALT";
    static constexpr const char* saltFileName = "signing-salt";
    static constexpr std::size_t saltLength = 23;

    // saltLength printable ASCII characters, no blank among them.
    static bool isValidSalt(std::string_view salt);
    // The "hash" a correct client sends for these parameters; a "hash" among them is left out.
    static std::string sign(std::string_view salt, const std::map<std::string, std::string>& parameters);
    static std::string md5Hex(std::string_view bytes);
};

}  // namespace protocol
