// Points the game's request layer at a test's own server for as long as the test runs, and
// steps an engine until the network has done what the test waits for.
#pragma once

#include "engine/core/Engine.hpp"
#include "game/backend/ServerComponent.hpp"

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

// A salt of the right form; the tests compute their signatures from it independently.
inline constexpr const char* testSalt = "Test-Salt-0123456789abc";

class ScopedServerSettings {
public:
    explicit ScopedServerSettings(const std::string& baseUrl, std::string salt = testSalt,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
        : previous(game::ServerComponent::settings()) {
        game::ServerSettings settings;
        settings.baseUrl = baseUrl;
        settings.salt = std::move(salt);
        settings.requestTimeout = timeout;
        game::ServerComponent::useSettings(settings);
    }
    explicit ScopedServerSettings(const game::ServerSettings& settings) : previous(game::ServerComponent::settings()) {
        game::ServerComponent::useSettings(settings);
    }
    ~ScopedServerSettings() { game::ServerComponent::useSettings(previous); }
    ScopedServerSettings(const ScopedServerSettings&) = delete;
    ScopedServerSettings& operator=(const ScopedServerSettings&) = delete;

private:
    game::ServerSettings previous;
};

// Steps frames of 1/60 s, pausing a millisecond between them so the transfers move on,
// until done() holds or the wall-clock limit passes; says whether done() came.
template <class Done>
bool pumpUntil(engine::Engine& engine, Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
