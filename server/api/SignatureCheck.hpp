// Checks the signature that the game puts on score and progress requests: "hash" must be
// protocol's RequestSignature of the other parameters, and "time" must lie within the allowed
// skew of the server's clock. Used by GameApi.
#pragma once

#include "server/common/Clock.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace server {

class SignatureCheck {
public:
    SignatureCheck(std::string salt, std::int64_t skewSeconds, const Clock& clock);

    // Throws ApiError when the request is not signed, signed wrongly or stale.
    void verify(const std::map<std::string, std::string>& params) const;
    // What a correct client sends as "hash" for these parameters.
    std::string sign(const std::map<std::string, std::string>& params) const;

private:
    std::string salt_;
    std::int64_t skew_;
    const Clock& clock_;
};

} // namespace server
