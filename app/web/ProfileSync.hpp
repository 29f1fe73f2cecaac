// The player's profile in the browser: the profile folder lives in IndexedDB (emscripten's
// IDBFS), read into memory once before the game starts and written back whenever the
// preference store has synced (a purchase, the end of a run, a flush), at most a second after
// any other write, and at once when the page is hidden or closed. When the browser refuses the
// storage (private browsing, a full quota) the game plays on in memory and the page says that
// progress will not be kept on this device. The web front end owns one.
#pragma once

#include "engine/store/PreferenceStore.hpp"

#include <functional>
#include <string>

namespace app {

class ProfileSync {
public:
    static constexpr const char* mountPoint = "/profile";

    // Mounts the folder and reads it from IndexedDB; `ready` runs once that is done, or has
    // failed (then the profile is in memory only).
    static void mount(std::function<void()> ready);

    explicit ProfileSync(const engine::PreferenceStore& store) : store(store) {}

    // Once a frame: writes the profile back after the store synced, or a second after the last
    // write back while the game runs.
    void afterFrame(double seconds);
    // Writes the profile back now (the page hidden or closing).
    void writeBack();

private:
    const engine::PreferenceStore& store;
    std::uint64_t syncsWritten = 0;
    double sinceWritten = 0.0;
};

}  // namespace app
