// Formats and writes the lines under one lock, so lines of parallel requests never interleave.
#include "server/http/AccessLog.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <unistd.h>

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

AccessLog::AccessLog(bool enabled, Sink sink) : enabled_(enabled), sink_(std::move(sink)) {}

void AccessLog::write(const std::string& line) {
    if (sink_) {
        const std::lock_guard lock(mutex_);
        sink_(line);
        return;
    }
    // One write per line needs no lock: lines shorter than a pipe buffer arrive whole.
    const std::string text = line + "\n";
    if (::write(STDERR_FILENO, text.data(), text.size()) < 0) {
        return; // nowhere left to report a failing log
    }
}

void AccessLog::request(const std::string& client, const std::string& method, const std::string& path, int status,
                        double milliseconds) {
    if (!enabled_) {
        return;
    }
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", milliseconds);
    write(utcNow() + " " + printable(client) + " " + printable(method) + " " + printable(path) + " " +
          std::to_string(status) + " " + duration);
}

void AccessLog::note(const std::string& text) {
    write(utcNow() + " " + text);
}

} // namespace server
