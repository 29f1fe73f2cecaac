// Holds the notifications a platform stand-in has raised until its update() hands them to
// the game, so that every callback of a platform service runs inside the frame loop on the
// main thread, never from inside the call that caused it.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class EventQueue {
public:
    void post(std::function<void()> event) { pending.push_back(std::move(event)); }

    // Runs what is queued, in posting order. Events posted by those callbacks wait for the
    // next delivery, as a real service would answer a call made in a callback later.
    void deliver();

    bool empty() const { return pending.empty(); }

private:
    std::vector<std::function<void()>> pending;
};

}  // namespace engine
