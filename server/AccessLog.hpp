// One line per request on standard error: time, client, method, path, status, duration.
// Query strings, bodies and headers are never written, so no token, salt or hash reaches the log.
#pragma once

#include <mutex>
#include <string>

namespace server {

class AccessLog {
public:
    explicit AccessLog(bool enabled) : enabled_(enabled) {}
    void request(const std::string& client, const std::string& method, const std::string& path, int status,
                 double milliseconds);
    void note(const std::string& text);

private:
    bool enabled_;
    std::mutex mutex_;
};

} // namespace server
