// Identity proofs (signed JSON Web Tokens) as account retrieval and linking check them. The
// input is checked as sent; then its first line is taken as a token's header and the rest as
// its claims, and when both are JSON objects they are signed with the trusted key, so that
// the claim checks behind a good signature are reached too.
#include "fuzz/support/FuzzInput.hpp"
#include "server/api/ApiError.hpp"
#include "server/api/IdentityProof.hpp"
#include "tests/server/ProofMinter.hpp"

#include <nlohmann/json.hpp>

namespace {

constexpr std::int64_t now = 1'766'620'800;
const std::string platform = "fuzz";
const std::string user = "player-1";

struct Trusted {
    server::testing::ProofMinter ec{server::testing::ProofMinter::Kind::Ec};
    server::testing::ProofMinter rsa{server::testing::ProofMinter::Kind::Rsa};
    server::IdentityProof proof = load();

    server::IdentityProof load() const {
        const std::string keys = ec.publicKeyPem() + rsa.publicKeyPem();
        const fuzz::InputFile file(reinterpret_cast<const std::uint8_t*>(keys.data()), keys.size());
        return server::IdentityProof({{platform, {file.path(), "test-issuer", "test-game"}}});
    }
};

void check(const server::IdentityProof& proof, const std::string& token) {
    try {
        proof.verify(platform, user, token, now);
    } catch (const server::ApiError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Trusted trusted;
    const std::string_view input = fuzz::text(data, size);
    check(trusted.proof, std::string(input));

    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) return 0;
    const std::string header(input.substr(0, end));
    const std::string claims(input.substr(end + 1));
    if (!nlohmann::json::parse(header, nullptr, false).is_object() ||
        !nlohmann::json::parse(claims, nullptr, false).is_object())
        return 0;
    check(trusted.proof, trusted.ec.mintTexts(header, claims));
    return 0;
}
