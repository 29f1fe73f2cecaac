// The request signature as the wire fixes it: salt, then the values in byte-wise name order,
// with no names and no separators; a "hash" among the parameters is not signed.
#include "protocol/RequestSignature.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

using protocol::RequestSignature;

TEST(RequestSignature, SaltThenValuesInNameOrderWithoutTheHash) {
    EXPECT_EQ(RequestSignature::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // "Zeta" sorts before "alpha": upper case first.
    const std::map<std::string, std::string> parameters = {
        {"value", "3"}, {"mode", "m"}, {"time", "1000"}, {"alpha", "A"}, {"Zeta", "Z"}, {"hash", "ignored"}};
    EXPECT_EQ(RequestSignature::sign("abcdefghijklmnopqrstuvw", parameters),
              RequestSignature::md5Hex("abcdefghijklmnopqrstuvwZAm10003"));
}

TEST(RequestSignature, ASaltIsTwentyThreePrintableCharacters) {
    const std::map<std::string, bool> cases = {
        {"Test-salt_0123456789abc", true},  {"Test-salt_0123456789ab", false}, {"Test-salt_0123456789abcd", false},
        {"Test salt_0123456789abc", false}, {"Test-salt_0123456789ab\x7f", false}, {"", false},
    };
    for (const auto& [salt, valid] : cases) EXPECT_EQ(RequestSignature::isValidSalt(salt), valid) << salt;
}
