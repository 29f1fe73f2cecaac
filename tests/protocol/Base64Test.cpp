// Base64 of the wire: the standard form of run records and the URL form of identity proofs,
// on RFC 4648's vectors and on the texts each form must refuse.
#include "protocol/Base64.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using protocol::Base64;

TEST(Base64, BothFormsGiveRfcVectorsAndReadThemBack) {
    struct Case {
        std::string bytes;
        std::string standard;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf\x00", 4), "+/+/AA==", "-_-_AA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::encode(c.bytes), c.standard);
        EXPECT_EQ(Base64::decode(c.standard), c.bytes) << c.standard;
        EXPECT_EQ(Base64::encodeUrl(c.bytes), c.url);
        EXPECT_EQ(Base64::decodeUrl(c.url), c.bytes) << c.url;
    }
    const std::vector<std::uint8_t> record = {0x00, 0x10, 0x83, 0xff};
    EXPECT_EQ(Base64::encode(record), "ABCD/w==");
}

TEST(Base64, RefusesWhatIsNotItsForm) {
    const std::vector<std::string> notStandard = {"Zg", "Zg=", "Z===", "Zg=a", "=Zg=", "Zm9v Yg==", "-_-_AA==", "Zm9\n"};
    for (const std::string& text : notStandard) EXPECT_FALSE(Base64::decode(text)) << text;
    // "Zh" leaves a set bit that no byte made; "Z" is six bits alone; the URL form has no
    // padding and no "+" or "/".
    const std::vector<std::string> notUrl = {"Z", "Zh", "Zg==", "+/+/AA", "Zm9v.", "Zm 9"};
    for (const std::string& text : notUrl) EXPECT_FALSE(Base64::decodeUrl(text)) << text;
}
