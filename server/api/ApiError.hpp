// A refusal with an HTTP status and the text the game shows as "message"; thrown by the
// request checks and handlers of GameApi, turned into the error reply in one place.
#pragma once

#include <stdexcept>
#include <string>

namespace server {

class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message, int retryAfterSeconds = 0)
        : std::runtime_error(message), status_(status), retryAfter_(retryAfterSeconds) {}
    int status() const { return status_; }
    // When above 0, the reply's Retry-After.
    int retryAfter() const { return retryAfter_; }

private:
    int status_;
    int retryAfter_;
};

} // namespace server
