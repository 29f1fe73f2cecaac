// Signing straight on OpenSSL's EVP calls; the ECDSA signature OpenSSL writes in DER is
// turned into the two 32-byte halves a JSON Web Token carries.
#include "engine/platform/IdentityProofSigner.hpp"

#include "protocol/Base64.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SigFree {
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};

// The memory BIO lends a pointer into its own buffer, which has no terminating zero, so the text
// is copied by length while the BIO is still alive.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace

nlohmann::json IdentityProofSigner::Claims::json() const {
    return {{"iss", issuer}, {"aud", audience}, {"sub", subject}, {"iat", issuedAt}, {"exp", expiresAt}};
}

std::optional<IdentityProofSigner> IdentityProofSigner::fromPem(const std::string& pem, std::string& error) {
    // The BIO reads the caller's bytes in place rather than copying them, so pem has to stay
    // unchanged until parsing is done.
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    if (key == nullptr) {
        error = "not a PEM private key";
        return std::nullopt;
    }
    // The shared pointer owns the key from here on, so the early return below frees it; copies of
    // a signer share one key.
    IdentityProofSigner signer(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free));
    // algorithm() doubles as the test for a supported key: an EC key on another curve, such as
    // P-384, yields an empty name and is turned down here.
    if (signer.algorithm().empty()) {
        error = "the key is neither EC P-256 nor RSA";
        return std::nullopt;
    }
    return signer;
}

std::optional<IdentityProofSigner> IdentityProofSigner::fromPemFile(const std::filesystem::path& file,
                                                                    std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto signer = fromPem(text.str(), error);
    // The path goes in front of the reason from fromPem(), giving for example "dev.pem: not a PEM
    // private key".
    if (!signer) error = file.string() + ": " + error;
    return signer;
}

IdentityProofSigner IdentityProofSigner::generate(KeyKind kind) {
    EVP_PKEY* key = kind == KeyKind::Ec ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
                                        : EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
    if (key == nullptr) throw std::runtime_error("OpenSSL could not generate a key");
    return IdentityProofSigner(std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free));
}

std::string IdentityProofSigner::algorithm() const {
    switch (EVP_PKEY_get_base_id(key.get())) {
        case EVP_PKEY_EC: {
            char group[64] = {};
            std::size_t length = 0;
            // OpenSSL reports the P-256 curve under the name prime256v1, also for keys that
            // generate() requested as "P-256".
            const bool p256 = EVP_PKEY_get_group_name(key.get(), group, sizeof group, &length) == 1 &&
                              std::string(group) == "prime256v1";
            return p256 ? "ES256" : "";
        }
        case EVP_PKEY_RSA:
            return "RS256";
        default:
            return "";
    }
}

std::string IdentityProofSigner::publicKeyPem() const {
    const std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    return bioText(bio.get());
}

std::string IdentityProofSigner::privateKeyPem() const {
    const std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // With no cipher given the key is written unencrypted, so fromPem() can read the text back
    // without a passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio.get());
}

std::string IdentityProofSigner::sign(const nlohmann::json& claims, const std::string& algorithmName) const {
    const std::string own = algorithm();
    const std::string header = nlohmann::json{{"alg", algorithmName.empty() ? own : algorithmName}, {"typ", "JWT"}}.dump();
    const std::string input = protocol::Base64::encodeUrl(header) + "." + protocol::Base64::encodeUrl(claims.dump());
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, input.size()) != 1)
        throw std::runtime_error("OpenSSL could not sign");
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, data,
                       input.size()) != 1)
        throw std::runtime_error("OpenSSL could not sign");
    signature.resize(length);
    if (own == "ES256") {
        const auto* cursor = reinterpret_cast<const unsigned char*>(signature.data());
        const std::unique_ptr<ECDSA_SIG, SigFree> parsed(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length)));
        std::string raw(64, '\0');
        BN_bn2binpad(ECDSA_SIG_get0_r(parsed.get()), reinterpret_cast<unsigned char*>(raw.data()), 32);
        BN_bn2binpad(ECDSA_SIG_get0_s(parsed.get()), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
        signature = std::move(raw);
    }
    return input + "." + protocol::Base64::encodeUrl(signature);
}

}  // namespace engine
