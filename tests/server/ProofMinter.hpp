// Signs identity proofs the way a platform's sign-in does (a JSON Web Token, ES256 on a P-256
// key or RS256 on a 2048-bit RSA key), with a fresh key of its own, so the server's tests can
// hand it proofs that are good, forged, expired or signed by a key it does not trust.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace server::testing {

class ProofMinter {
public:
    enum class Kind { Ec, Rsa };
    explicit ProofMinter(Kind kind = Kind::Ec);

    std::string publicKeyPem() const;
    // header.claims.signature; the header's "alg" is the key's unless `algorithm` names another.
    std::string mint(const nlohmann::json& claims, const std::string& algorithm = "") const;
    // The same around a header and claims given as they are to be encoded, valid JSON or not.
    std::string mintTexts(const std::string& header, const std::string& claims) const;
    // The usual claims of a proof for that user, good from `now` for an hour.
    static nlohmann::json claimsFor(const std::string& userId, std::int64_t now, const std::string& issuer = "test-issuer",
                                    const std::string& audience = "test-game");


private:
    Kind kind_;
    std::shared_ptr<EVP_PKEY> key_;
};

} // namespace server::testing
