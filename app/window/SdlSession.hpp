// Starts SDL's video and event systems for the life of the window program and shuts SDL down
// after everything that used it; the first member of the frame loop.
#pragma once

#include <string>

namespace app {

class SdlSession {
public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool ok() const { return started; }
    const std::string& error() const { return message; }

private:
    bool started = false;
    std::string message;
};

}  // namespace app
