// Checks the identity proof a platform's sign-in hands the game: a signed JSON Web Token
// (RS256 or ES256) saying which platform user is signed in. Retrieve and associate hand out
// an account's bearer token only when the proof is signed by one of the keys the operator
// trusts for that platform and names the game (audience), the platform (issuer), the user id
// sent and a time that has not passed. GameApi holds one, built from the settings.
#pragma once

#include "server/ServerConfig.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace server {

class IdentityProof {
public:
    // Reads every platform's key file; throws with the file and the reason when one cannot be
    // read or holds no public key, so a misconfigured server does not start.
    // A proof meant to live longer than `longestLifetime` seconds is refused.
    explicit IdentityProof(const std::map<std::string, IdentityTrust>& trust, std::int64_t longestLifetime = 86400);
    ~IdentityProof();
    IdentityProof(IdentityProof&&) noexcept;
    IdentityProof& operator=(IdentityProof&&) noexcept;

    // Throws ApiError (403 for a platform without keys, 401 for a refused proof) unless
    // `proof` shows that `userId` is signed in with `platform` at `now` (seconds since 1970).
    void verify(const std::string& platform, const std::string& userId, const std::string& proof,
                std::int64_t now) const;

    // Proofs stay good this long past their expiry and may be dated this far ahead, for
    // clocks that differ a little between the platform and this server.
    static constexpr std::int64_t leewaySeconds = 60;

    // The public keys of a PEM text (PUBLIC KEY blocks or certificates), in file order.
    static std::vector<std::shared_ptr<EVP_PKEY>> readPublicKeys(const std::string& pem);

private:
    struct Platform {
        std::vector<std::shared_ptr<EVP_PKEY>> keys;
        std::string issuer;
        std::string audience;
    };
    std::map<std::string, Platform> platforms_;
    std::int64_t longestLifetime_;
};

} // namespace server
