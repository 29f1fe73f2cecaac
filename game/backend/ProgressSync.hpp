// Keeps the server's copy of the player's progress: every record the profile tells of
// (MyUtilities::progressChanged) goes up as a signed upload that a general stop of requests
// never cancels, one at a time in the order made; and the server's record is fetched and
// merged on sign-in and at start-up. The scene builders connect it; it serves the program.
#pragma once

#include "game/backend/LoadingItem.hpp"

#include <functional>

namespace game {

struct PlayerData;

class ProgressSync {
public:
    // From now on, every change of the profile's progress is sent. Connecting twice is once.
    static void connect();
    // Sends this record, after those that wait before it; failures are logged and dropped.
    static void save(const PlayerData& record);
    // Fetches the server's record, merges it (MyUtilities::parseProgress) and then runs
    // callback, which also runs, with nothing changed, when the download fails.
    static LoadingItemHandle load(std::function<void()> callback);
};

}  // namespace game
