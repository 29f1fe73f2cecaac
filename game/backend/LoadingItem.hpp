// The handle of one request of the game to its server, from ServerComponent::send until its
// reply is handled or it is stopped. Callers keep it to stop the request or, by clearing
// stoppable, to keep a general stop from cancelling it (the progress upload does).
#pragma once

#include "engine/core/Routine.hpp"
#include "engine/net/WebRequest.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class LoadingItem {
public:
    // The request; empty once the item is stopped or its reply handled.
    engine::WebRequest www;
    // The routine that waits for the reply; cleared when the item is stopped.
    engine::RoutineHandle waitRoutine;
    // stop() may cancel the request; send sets it, callers may clear it.
    bool stoppable = true;
    // The reply has been handled or the request stopped; false while in flight.
    bool completed = false;
    // The key of the request among those in flight (ServerComponent::loadingDictionary).
    std::uint64_t requestNumber = 0;
    // The operation's path below the base URL, as the dump counts requests by it.
    std::string path;
};

using LoadingItemHandle = std::shared_ptr<LoadingItem>;

}  // namespace game
