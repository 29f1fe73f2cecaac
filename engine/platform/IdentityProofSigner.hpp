// Signs identity proofs as a platform's sign-in service hands them to a game: a compact JSON
// Web Token (base64url header, claims and signature) signed ES256 with a P-256 key or RS256
// with an RSA key, whichever the key is. The desktop sign-in stand-in signs its users' proofs
// with the development key; tests also sign proofs that a server must refuse.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace engine {

class IdentityProofSigner {
public:
    enum class KeyKind { Ec, Rsa };

    struct Claims {
        std::string issuer;
        std::string audience;
        std::string subject;
        std::int64_t issuedAt = 0;
        std::int64_t expiresAt = 0;

        nlohmann::json json() const;
    };

    // A private key in PEM; nullopt with a reason (never the key) when it is not one.
    static std::optional<IdentityProofSigner> fromPem(const std::string& pem, std::string& error);
    static std::optional<IdentityProofSigner> fromPemFile(const std::filesystem::path& file, std::string& error);
    static IdentityProofSigner generate(KeyKind kind);

    std::string sign(const Claims& claims) const { return sign(claims.json()); }
    // Any claims, with the key's algorithm in the header unless `algorithm` names another.
    std::string sign(const nlohmann::json& claims, const std::string& algorithm = "") const;
    // "ES256" or "RS256".
    std::string algorithm() const;
    std::string publicKeyPem() const;
    std::string privateKeyPem() const;

private:
    explicit IdentityProofSigner(std::shared_ptr<EVP_PKEY> key) : key(std::move(key)) {}

    std::shared_ptr<EVP_PKEY> key;
};

}  // namespace engine
