// The identity proof check on its own: a good proof of each algorithm passes, and every way a
// proof can be wrong is refused with the reason in the message.
#include "ProofMinter.hpp"
#include "protocol/Base64.hpp"
#include "ServerTestSupport.hpp"
#include "server/api/ApiError.hpp"
#include "server/api/IdentityProof.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

using namespace server;
using server::testing::ProofMinter;

namespace {

// Mints signed tokens and puts them through the check, with the time held fixed so that expiry
// cases give the same result on every run. The trusted keys are written to a PEM file that the
// check is built from. A table of cases then varies a valid set of claims, the key or the token
// text, and a helper turns each outcome into a status and a message to compare. A second test
// covers key files from which no check can be built.
constexpr std::int64_t now = 1798027200;

// Holds the two key pairs whose public halves the check accepts, and the directory for their file.
// The tests mint proofs with the same minters, so the signatures fit the keys in that file.
struct Trusted {
    server::testing::TempDir dir;
    ProofMinter ec{ProofMinter::Kind::Ec};
    ProofMinter rsa{ProofMinter::Kind::Rsa};

    // One key file with both keys, as an operator lists a platform's current and next key.
    IdentityProof proof() {
        const auto file = dir.path() / "google.pem";
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the check reads it.
        std::ofstream(file) << ec.publicKeyPem() << rsa.publicKeyPem();
        return IdentityProof(std::map<std::string, IdentityTrust>{{"google", IdentityTrust{file.string(), "test-issuer", "test-game"}}});
    }
};

// The message of the refusal, or "" when the proof was accepted.
std::string refusal(const IdentityProof& check, const std::string& platform, const std::string& user,
                    const std::string& proof, int& status) {
    // Reports both outcomes as data: 200 when verify returns, the error's own status and text for
    // an ApiError. An exception of another type passes through and fails the test.
    try {
        check.verify(platform, user, proof, now);
        status = 200;
        return "";
    } catch (const ApiError& error) {
        status = error.status();
        return error.what();
    }
}

} // namespace

TEST(IdentityProof, AcceptsGoodProofsAndRefusesEveryFaultWithItsReason) {
    Trusted trusted;
    const IdentityProof check = trusted.proof();
    const ProofMinter stranger;
    const auto claims = [](auto change) {
        nlohmann::json c = ProofMinter::claimsFor("g-1", now);
        change(c);
        return c;
    };
    const auto same = [](nlohmann::json&) {};
    const std::string good = trusted.ec.mint(claims(same));
    std::string tampered = good;
    tampered[tampered.find('.') + 3] ^= 1;

    struct Case {
        const char* label;
        std::string platform;
        std::string user;
        std::string proof;
        int status;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"ES256", "google", "g-1", good, 200, ""},
        {"RS256", "google", "g-1", trusted.rsa.mint(claims(same)), 200, ""},
        {"audience in a list", "google", "g-1",
         trusted.ec.mint(claims([](auto& c) { c["aud"] = {"other", "test-game"}; })), 200, ""},
        {"expired within the leeway", "google", "g-1",
         trusted.ec.mint(claims([](auto& c) { c["exp"] = now - IdentityProof::leewaySeconds; })), 200, ""},
        {"platform without keys", "apple", "g-1", good, 403, "not set up"},
        {"no proof", "google", "g-1", "", 401, "required"},
        {"not a token", "google", "g-1", "abc.def", 401, "not a signed token"},
        {"claims changed after signing", "google", "g-1", tampered, 401, ""},
        {"unknown key", "google", "g-1", stranger.mint(claims(same)), 401, "does not match a key"},
        {"another user", "google", "g-2", good, 401, "another platform user"},
        {"expired", "google", "g-1",
         trusted.ec.mint(claims([](auto& c) { c["exp"] = now - IdentityProof::leewaySeconds - 1; })), 401, "expired"},
        {"no expiry", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c.erase("exp"); })), 401, "no expiry"},
        {"dated ahead", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["iat"] = now + 3600; })), 401,
         "future"},
        {"another game", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["aud"] = "other"; })), 401,
         "another game"},
        {"another issuer", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["iss"] = "x"; })), 401,
         "not issued"},
        {"algorithm none", "google", "g-1",
         protocol::Base64::encodeUrl(R"({"alg":"none"})") + "." + protocol::Base64::encodeUrl(claims(same).dump()) + ".", 401,
         "only RS256 and ES256"},
        {"algorithm not a text", "google", "g-1",
         protocol::Base64::encodeUrl(R"({"alg":7})") + "." + protocol::Base64::encodeUrl(claims(same).dump()) + ".", 401,
         "only RS256 and ES256"},
        {"EC key claimed as RS256", "google", "g-1", trusted.ec.mint(claims(same), "RS256"), 401,
         "does not match a key"},
        // Time claims are JSON numbers of any size: past 64 bits they mean the farthest time.
        {"fractional expiry", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["exp"] = now + 0.5; })), 200, ""},
        {"expiry past 64 bits", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["exp"] = 1e30; })), 401,
         "live longer"},
        {"largest unsigned expiry", "google", "g-1",
         trusted.ec.mint(claims([](auto& c) { c["exp"] = std::numeric_limits<std::uint64_t>::max(); })), 401,
         "live longer"},
        {"largest signed expiry, issued before 64 bits", "google", "g-1", trusted.ec.mint(claims([](auto& c) {
             c["exp"] = std::numeric_limits<std::int64_t>::max();
             c["iat"] = -1e300;
         })),
         401, "live longer"},
        // The lifetime is the proof's own, from its issue (or from now when it names none).
        {"the longest lifetime", "google", "g-1",
         trusted.ec.mint(claims([](auto& c) { c["exp"] = now + 86400; })), 200, ""},
        {"a second longer", "google", "g-1",
         trusted.ec.mint(claims([](auto& c) { c["exp"] = now + 86401; })), 401, "longer than 86400 seconds"},
        {"issued long ago, expiring soon", "google", "g-1", trusted.ec.mint(claims([](auto& c) {
             c["iat"] = now - 3 * 86400;
             c["exp"] = now + 60;
         })),
         401, "live longer"},
        {"no issue time, far expiry", "google", "g-1", trusted.ec.mint(claims([](auto& c) {
             c.erase("iat");
             c["exp"] = now + 2 * 86400;
         })),
         401, "live longer"},
        {"expiry before 64 bits", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["exp"] = -1e300; })), 401,
         "expired"},
        {"start past 64 bits", "google", "g-1", trusted.ec.mint(claims([](auto& c) { c["nbf"] = 1e300; })), 401,
         "future"},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string message = refusal(check, c.platform, c.user, c.proof, status);
        EXPECT_EQ(status, c.status) << c.label << ": " << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << c.label << ": " << message;
    }
}

TEST(IdentityProof, AKeyFileThatCannotServeStopsTheStart) {
    server::testing::TempDir dir;
    const auto empty = dir.path() / "empty.pem";
    std::ofstream(empty) << "not a key\n";
    // One file exists but holds no key, the other does not exist. Both must throw from the
    // constructor, before a proof is ever checked.
    for (const std::string& file : {empty.string(), (dir.path() / "missing.pem").string()}) {
        EXPECT_THROW(IdentityProof(std::map<std::string, IdentityTrust>{{"google", IdentityTrust{file, "i", "a"}}}), std::runtime_error) << file;
    }
}
