// A refusal with an HTTP status and the text the game shows as "message"; thrown by the
// request checks and handlers of GameApi, turned into the error reply in one place.
#pragma once

#include <stdexcept>
#include <string>

namespace server {

class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

} // namespace server
