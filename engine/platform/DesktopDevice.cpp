// xdg-open is started with posix_spawnp and the link as its only argument, so no shell
// ever reads the link. Finished launchers are collected without waiting, from update().
#include "engine/platform/DesktopDevice.hpp"

#include "engine/core/Log.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace engine {

DesktopDevice::~DesktopDevice() { reap(false); }

void DesktopDevice::vibrate() { Log::debug("vibrate"); }

bool DesktopDevice::launch(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
        Log::warning("cannot open a link: xdg-open: " + std::string(std::strerror(failed)));
        return false;
    }
    launchers.push_back(child);
    return true;
}

void DesktopDevice::update(double) { reap(true); }

void DesktopDevice::reap(bool reportFailures) {
    std::erase_if(launchers, [reportFailures](pid_t child) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) != child) return false;
        if (reportFailures && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Log::warning("xdg-open could not open the link (status " + std::to_string(status) + ")");
        return true;
    });
}

}  // namespace engine
