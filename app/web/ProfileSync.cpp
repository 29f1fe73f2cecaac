// IDBFS copies whole files between the in-memory file system and IndexedDB, comparing times, so
// a write-back with nothing changed costs little. Write-backs do not overlap: one asked for
// while another runs is done after it.
#include "app/web/ProfileSync.hpp"

#include "engine/core/Log.hpp"

#include <emscripten.h>

#include <utility>

namespace {

// What runs once the browser has read the profile; the page's JavaScript calls back into C.
std::function<void()>& pendingReady() {
    static std::function<void()> ready;
    return ready;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void lantern_profile_mounted(int ok) {
    if (!ok) engine::Log::warning("profile: the browser refused its storage; progress is kept for this visit only");
    const std::function<void()> ready = std::exchange(pendingReady(), nullptr);
    if (ready) ready();
}

EM_JS(void, lantern_mount_profile, (const char* path), {
    var where = UTF8ToString(path);
    var refused = function(why) {
        console.warn("profile storage refused: " + why);
        if (Module.lanternStorageRefused) Module.lanternStorageRefused();
    };
    try {
        FS.mkdir(where);
        FS.mount(IDBFS, {}, where);
    } catch (e) {
        refused(e);
        _lantern_profile_mounted(0);
        return;
    }
    Module.lanternSyncing = false;
    Module.lanternSyncAgain = false;
    Module.lanternWriteBack = function() {
        if (Module.lanternSyncing) {
            Module.lanternSyncAgain = true;
            return;
        }
        Module.lanternSyncing = true;
        FS.syncfs(false, function(error) {
            Module.lanternSyncing = false;
            if (error) refused(error);
            else if (Module.lanternSynced) Module.lanternSynced();
            if (Module.lanternSyncAgain) {
                Module.lanternSyncAgain = false;
                Module.lanternWriteBack();
            }
        });
    };
    FS.syncfs(true, function(error) {
        if (error) refused(error);
        _lantern_profile_mounted(error ? 0 : 1);
    });
});

EM_JS(void, lantern_write_back, (), {
    if (Module.lanternWriteBack) Module.lanternWriteBack();
});

namespace app {

namespace {
// The longest a write stays in memory only while the game runs.
constexpr double writeBackSeconds = 1.0;
}  // namespace

void ProfileSync::mount(std::function<void()> ready) {
    pendingReady() = std::move(ready);
    lantern_mount_profile(mountPoint);
}

void ProfileSync::afterFrame(double seconds) {
    sinceWritten += seconds;
    if (store.syncCount() == syncsWritten && sinceWritten < writeBackSeconds) return;
    writeBack();
}

void ProfileSync::writeBack() {
    syncsWritten = store.syncCount();
    sinceWritten = 0.0;
    lantern_write_back();
}

}  // namespace app
