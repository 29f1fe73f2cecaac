// JSON Web Token checks by hand on OpenSSL's verify calls: Debian packages no JWT library for
// C++ that is kept up, and the part needed here is small (two algorithms, five claims). The
// algorithm comes from the key the operator configured, never from the token alone, so a
// token cannot pick a weaker check ("none", or HMAC keyed with a public key).
#include "server/api/IdentityProof.hpp"

#include "protocol/Base64.hpp"
#include "server/api/ApiError.hpp"

#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <optional>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

using json = nlohmann::json;

// Checks a signed token in which a platform vouches for one of its users. The constructor loads
// each configured platform's public keys and throws when a key file is unreadable, empty of keys
// or holds an unsupported key, so verify() only works with keys that have a known algorithm.
// verify() splits the token, decodes its parts, tries the signature against the platform's keys
// and only then compares the claims with the expected issuer, audience, user and time. It returns
// normally on success and reports each refusal by throwing ApiError. The small deleter structs tie
// OpenSSL objects to smart pointers, so early returns and throws release them.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SigFree {
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};

[[noreturn]] void refuse(const std::string& reason) {
    throw ApiError(401, "The platform's identity proof was refused: " + reason);
}

json decodeJsonPart(std::string_view part, const char* what) {
    const std::optional<std::string> bytes = protocol::Base64::decodeUrl(part);
    if (!bytes) {
        refuse(std::string("its ") + what + " is not base64url");
    }
    json value = json::parse(*bytes, nullptr, false);
    if (!value.is_object()) {
        refuse(std::string("its ") + what + " is not a JSON object");
    }
    return value;
}

// JWT carries an ECDSA signature as the two 32-byte halves; OpenSSL verifies the DER form.
bool ecdsaDer(const std::string& raw, std::string& der) {
    // Both halves have a fixed width in the token, leading zeros included, so another length
    // cannot be split into r and s.
    if (raw.size() != 64) return false;
    std::unique_ptr<ECDSA_SIG, SigFree> signature(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()) + 32, 32, nullptr);
    // ECDSA_SIG_set0 takes ownership of r and s only when it succeeds. On failure they still
    // belong to this function and are freed here; BN_free accepts null, so a partial allocation is
    // covered too. After success they must not be freed separately.
    if (!signature || !r || !s || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    // A null output pointer makes OpenSSL allocate the buffer, which is why it is released with
    // OPENSSL_free after copying.
    unsigned char* out = nullptr;
    const int length = i2d_ECDSA_SIG(signature.get(), &out);
    if (length <= 0) return false;
    der.assign(reinterpret_cast<char*>(out), static_cast<std::size_t>(length));
    OPENSSL_free(out);
    return true;
}

// Maps a key to the one algorithm it may be used with, or null when it is not accepted. The
// constructor uses this to reject keys at startup, and verifies() uses it to compare with the
// token's claim. Both spellings of the curve name denote the same curve.
const char* algorithmOf(EVP_PKEY* key) {
    if (EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA && EVP_PKEY_get_bits(key) >= 2048) return "RS256";
    if (EVP_PKEY_get_base_id(key) == EVP_PKEY_EC) {
        char group[64] = {};
        std::size_t length = 0;
        if (EVP_PKEY_get_group_name(key, group, sizeof group, &length) == 1 &&
            (std::string(group) == "prime256v1" || std::string(group) == "P-256"))
            return "ES256";
    }
    return nullptr;
}

bool verifies(EVP_PKEY* key, const std::string& algorithm, const std::string& input, const std::string& signature) {
    const char* usable = algorithmOf(key);
    // The token's algorithm has to equal the key's own, so an RSA key is skipped for an ES256
    // token and the caller moves on to the next key.
    if (usable == nullptr || algorithm != usable) return false;
    std::string der = signature;
    if (algorithm == "ES256" && !ecdsaDer(signature, der)) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1) return false;
    // Only 1 means a match; 0 is a mismatch and negative values are errors, so testing for
    // non-zero would accept errors.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(der.data()), der.size(),
                            reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
}

// The audience claim may be a single string or an array, where one matching entry is enough.
// Entries that are not strings are skipped, and an empty array matches nothing.
bool namesAudience(const json& audience, const std::string& expected) {
    if (audience.is_string()) return audience.get<std::string>() == expected;
    if (!audience.is_array()) return false;
    for (const json& entry : audience)
        if (entry.is_string() && entry.get<std::string>() == expected) return true;
    return false;
}

// A time claim may be any JSON number, fractions and numbers past 64 bits included; those
// beyond the range of seconds held here stand for the farthest past or future.
std::int64_t wholeSeconds(const json& number) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    if (number.is_number_unsigned()) {
        return number.get<std::uint64_t>() > static_cast<std::uint64_t>(most) ? most : number.get<std::int64_t>();
    }
    if (number.is_number_float()) {
        const double value = number.get<double>();
        // As a double, the largest 64-bit integer rounds up to 2^63, which no longer fits, so
        // equality must be caught here as well: casting an out-of-range double is undefined.
        // Values in range lose their fraction, so 1700.9 becomes 1700.
        if (value >= static_cast<double>(most)) return most;
        if (value <= static_cast<double>(least)) return least;
        return static_cast<std::int64_t>(value);
    }
    return number.get<std::int64_t>();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read the identity key file " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Reads PEM blocks until none is left, so one file can hold several keys, for instance an old and
// a new one during a key change. Blocks of other kinds, and blocks that do not parse, add no key;
// the result may therefore be empty, which the constructor treats as an error.
std::vector<std::shared_ptr<EVP_PKEY>> IdentityProof::readPublicKeys(const std::string& pem) {
    std::vector<std::shared_ptr<EVP_PKEY>> keys;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    for (;;) {
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        if (PEM_read_bio(bio.get(), &name, &header, &data, &length) != 1) break;
        const std::string kind = name;
        // The d2i calls advance the pointer they are given, so they get a copy and data still
        // points at the start of the buffer when it is freed.
        const unsigned char* cursor = data;
        EVP_PKEY* key = nullptr;
        if (kind == "PUBLIC KEY") {
            key = d2i_PUBKEY(nullptr, &cursor, length);
        } else if (kind == "CERTIFICATE") {
            const std::unique_ptr<X509, X509Free> certificate(d2i_X509(nullptr, &cursor, length));
            // X509_get_pubkey returns a reference of its own, so the key outlives the certificate
            // released at the end of this block.
            if (certificate) key = X509_get_pubkey(certificate.get());
        }
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
        if (key != nullptr) keys.emplace_back(key, PkeyFree{});
    }
    return keys;
}

IdentityProof::IdentityProof(const std::map<std::string, IdentityTrust>& trust, std::int64_t longestLifetime)
    : longestLifetime_(longestLifetime) {
    for (const auto& [platform, settings] : trust) {
        Platform entry{readPublicKeys(readFile(settings.keyFile)), settings.issuer, settings.audience};
        if (entry.keys.empty()) {
            throw std::runtime_error("the identity key file " + settings.keyFile + " of the platform " + platform +
                                     " holds no public key (want PEM PUBLIC KEY or CERTIFICATE blocks)");
        }
        for (const auto& key : entry.keys) {
            if (algorithmOf(key.get()) == nullptr) {
                throw std::runtime_error("the identity key file " + settings.keyFile +
                                         " holds a key that is neither RSA of 2048 bits or more nor EC P-256");
            }
        }
        platforms_.emplace(platform, std::move(entry));
    }
}

// The destructor and moves are defaulted here rather than in the header.
IdentityProof::~IdentityProof() = default;
IdentityProof::IdentityProof(IdentityProof&&) noexcept = default;
IdentityProof& IdentityProof::operator=(IdentityProof&&) noexcept = default;

void IdentityProof::verify(const std::string& platform, const std::string& userId, const std::string& proof,
                           std::int64_t now) const {
    const auto trusted = platforms_.find(platform);
    if (trusted == platforms_.end()) {
        throw ApiError(403, "Sign-in with the platform \"" + platform +
                                "\" is not set up on this server: no identity keys are configured for it");
    }
    if (proof.empty()) {
        refuse("identity_proof is required");
    }
    const auto firstDot = proof.find('.');
    const auto secondDot = firstDot == std::string::npos ? firstDot : proof.find('.', firstDot + 1);
    if (secondDot == std::string::npos || proof.find('.', secondDot + 1) != std::string::npos) {
        refuse("it is not a signed token");
    }
    const json header = decodeJsonPart(std::string_view(proof).substr(0, firstDot), "header");
    const json claims = decodeJsonPart(std::string_view(proof).substr(firstDot + 1, secondDot - firstDot - 1), "claims");
    const std::optional<std::string> decodedSignature =
        protocol::Base64::decodeUrl(std::string_view(proof).substr(secondDot + 1));
    if (!decodedSignature) {
        refuse("its signature is not base64url");
    }
    const std::string& signature = *decodedSignature;
    const auto named = header.find("alg");
    const std::string algorithm = named != header.end() && named->is_string() ? named->get<std::string>() : "";
    if (algorithm != "RS256" && algorithm != "ES256") {
        refuse("it is signed with \"" + algorithm + "\"; only RS256 and ES256 are accepted");
    }
    const Platform& expected = trusted->second;
    const std::string signedPart = proof.substr(0, secondDot);
    bool matched = false;
    for (const auto& key : expected.keys) {
        if (verifies(key.get(), algorithm, signedPart, signature)) {
            matched = true;
            break;
        }
    }
    if (!matched) {
        refuse("its signature does not match a key trusted for " + platform);
    }
    // Claims are read only once the signature holds, so nothing unsigned steers the checks.
    const auto text = [&](const char* name) {
        const auto found = claims.find(name);
        return found != claims.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto seconds = [&](const char* name, bool& present) {
        const auto found = claims.find(name);
        present = found != claims.end() && found->is_number();
        return present ? wholeSeconds(*found) : std::int64_t{0};
    };
    if (text("iss") != expected.issuer) {
        refuse("it was not issued by the sign-in of " + platform);
    }
    if (!claims.contains("aud") || !namesAudience(claims["aud"], expected.audience)) {
        refuse("it was issued for another game");
    }
    if (text("sub") != userId) {
        refuse("it is for another platform user");
    }
    bool hasExpiry = false;
    const std::int64_t expiry = seconds("exp", hasExpiry);
    if (!hasExpiry) {
        refuse("it has no expiry");
    }
    if (expiry < now - leewaySeconds) {
        refuse("it has expired");
    }
    bool hasStart = false;
    const std::int64_t notBefore = seconds("nbf", hasStart);
    bool hasIssue = false;
    const std::int64_t issuedAt = seconds("iat", hasIssue);
    if ((hasStart && notBefore > now + leewaySeconds) || (hasIssue && issuedAt > now + leewaySeconds)) {
        refuse("it is dated in the future");
    }
    // A proof that lives for ever would let whoever once saw it sign in as its user for ever.
    std::int64_t lifetime = 0;
    if (__builtin_sub_overflow(expiry, hasIssue ? issuedAt : now, &lifetime) || lifetime > longestLifetime_) {
        refuse("it is meant to live longer than " + std::to_string(longestLifetime_) + " seconds");
    }
}

} // namespace server
