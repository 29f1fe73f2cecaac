// One line per request on standard error: time, client, method, path, status, duration.
// Query strings, bodies and headers are never written, so no token, salt or hash reaches the log.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace server {

class AccessLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Without a sink, lines go to standard error.
    explicit AccessLog(bool enabled, Sink sink = {});
    void request(const std::string& client, const std::string& method, const std::string& path, int status,
                 double milliseconds);
    void note(const std::string& text);

private:
    void write(const std::string& line);

    bool enabled_;
    Sink sink_;
    std::mutex mutex_;
};

} // namespace server
