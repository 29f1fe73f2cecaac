// The digest is protocol's RequestSignature, the one the game signs with.
#include "server/api/SignatureCheck.hpp"

#include "protocol/RequestSignature.hpp"
#include "server/api/ApiError.hpp"
#include "server/common/Crypto.hpp"

#include <charconv>

namespace server {

// Only a reference to the clock is kept, so the clock must outlive this object.
SignatureCheck::SignatureCheck(std::string salt, std::int64_t skewSeconds, const Clock& clock)
    : salt_(std::move(salt)), skew_(skewSeconds), clock_(clock) {}

std::string SignatureCheck::sign(const std::map<std::string, std::string>& params) const {
    return protocol::RequestSignature::sign(salt_, params);
}

void SignatureCheck::verify(const std::map<std::string, std::string>& params) const {
    const auto hash = params.find("hash");
    const auto time = params.find("time");
    if (hash == params.end() || time == params.end()) {
        throw ApiError(401, "This request must be signed");
    }
    std::int64_t stamp = 0;
    const std::string& text = time->second;
    // The end check refuses trailing text: "12x" parses as 12 but stops before the x. Empty or
    // overflowing text sets error instead.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stamp);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw ApiError(400, "time must be a whole number of seconds");
    }
    const std::int64_t now = clock_.now();
    // Both limits are inclusive: with a skew of 300 and now at 1000, stamps 700 to 1300 pass.
    if (stamp < now - skew_ || stamp > now + skew_) {
        throw ApiError(401, "The request time stamp is too far from the server's time");
    }
    // An upper-case digest is refused even when its value is right, because sign yields lower-case
    // digits.
    if (!Crypto::isLowerHex(hash->second, 32) || !Crypto::equalConstantTime(hash->second, sign(params))) {
        throw ApiError(401, "The request signature does not match");
    }
}

} // namespace server
