// Formats and writes the lines under one lock, so lines of parallel requests never interleave.
#include "server/AccessLog.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace server {

namespace {

std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A path is the client's text: control bytes in it must not start a forged log line.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 256);
    for (char& c : out) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return out;
}

} // namespace

void AccessLog::request(const std::string& client, const std::string& method, const std::string& path, int status,
                        double milliseconds) {
    if (!enabled_) {
        return;
    }
    const std::string stamp = utcNow();
    const std::string shownPath = printable(path);
    const std::string shownMethod = printable(method);
    const std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%s %s %s %s %d %.1fms\n", stamp.c_str(), client.c_str(), shownMethod.c_str(), shownPath.c_str(), status,
                 milliseconds);
}

void AccessLog::note(const std::string& text) {
    const std::string stamp = utcNow();
    const std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%s %s\n", stamp.c_str(), text.c_str());
}

} // namespace server
