// Milestones noted once per device as marker entries in the preference store: the first run
// that reaches a score threshold, every fifth owned board, every count of two or more owned
// characters. Nothing leaves the device. Scores come from the run's events, owned counts from
// the store.
#pragma once

#include "engine/core/Component.hpp"
#include "game/events/Subscription.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class RunEvents;

class AnalyticsManager : public engine::Component {
public:
    static constexpr std::array<std::int32_t, 8> scoresToSend{500, 1000, 2000, 3000, 4000, 5000, 6000, 7000};

    static std::string scoreMarker(std::int32_t threshold);
    static std::string carpetMarker(std::int32_t ownedCarpets);
    static std::string characterMarker(std::int32_t ownedCharacters);

    void listenTo(RunEvents& events);
    void sendScoreAnalytics(std::int32_t score);
    void sendCarpetAnalytics(std::int32_t ownedCarpets);
    void sendCharacterAnalytics(std::int32_t ownedCharacters);
    void sendNewHighScoreAnalytics() {}

    // Every marker this device holds, in threshold and count order (the dump's list).
    static std::vector<std::string> markers();

protected:
    void start() override;
    void onDestroy() override;

private:
    std::vector<Subscription> subscriptions;
    // Thresholds whose marker is known to be stored: LevelManager asks every frame, and a
    // marker once written never goes, so the store is asked once per threshold and scene.
    std::array<bool, scoresToSend.size()> scoreKnown{};
    std::uint64_t reportToken = 0;
};

}  // namespace game
