// Key generation and signing straight on OpenSSL; the ECDSA signature is turned from DER into
// the two 32-byte halves a JSON Web Token carries.
#include "ProofMinter.hpp"

#include "protocol/Base64.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>

namespace server::testing {

// Makes one key pair per object and signs text with it as a compact token. Header and claims are
// dumped as JSON by `mint`, then `mintTexts` encodes both, signs the joined text and appends the
// signature. `kind_`, fixed here, picks the key and later decides whether the signature must be
// reshaped.
ProofMinter::ProofMinter(Kind kind) : kind_(kind) {
    EVP_PKEY* key = kind == Kind::Ec ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
                                     : EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
    if (key == nullptr) throw std::runtime_error("key generation failed");
    key_.reset(key, EVP_PKEY_free);
}

std::string ProofMinter::publicKeyPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
    // freed.
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return pem;
}

std::string ProofMinter::mint(const nlohmann::json& claims, const std::string& algorithm) const {
    // A named algorithm changes the header text alone; the signature still follows the key.
    const std::string alg = algorithm.empty() ? (kind_ == Kind::Ec ? "ES256" : "RS256") : algorithm;
    return mintTexts(nlohmann::json{{"alg", alg}, {"typ", "JWT"}}.dump(), claims.dump());
}

std::string ProofMinter::mintTexts(const std::string& header, const std::string& claims) const {
    const std::string input = protocol::Base64::encodeUrl(header) + "." + protocol::Base64::encodeUrl(claims);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_.get());
    EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()), input.size());
    std::string signature(length, '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(input.data()), input.size());
    EVP_MD_CTX_free(context);
    signature.resize(length);
    if (kind_ == Kind::Ec) {
        const unsigned char* cursor = reinterpret_cast<const unsigned char*>(signature.data());
        ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(signature.size()));
        std::string raw(64, '\0');
        BN_bn2binpad(ECDSA_SIG_get0_r(parsed), reinterpret_cast<unsigned char*>(raw.data()), 32);
        BN_bn2binpad(ECDSA_SIG_get0_s(parsed), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
        ECDSA_SIG_free(parsed);
        signature = raw;
    }
    return input + "." + protocol::Base64::encodeUrl(signature);
}

nlohmann::json ProofMinter::claimsFor(const std::string& userId, std::int64_t now, const std::string& issuer,
                                      const std::string& audience) {
    return {{"iss", issuer}, {"aud", audience}, {"sub", userId}, {"iat", now}, {"exp", now + 3600}};
}

} // namespace server::testing
