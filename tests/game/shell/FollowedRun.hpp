// A first run on a fresh profile in the shipped "Game" scene with the hint-following player
// at the controls, for the hint and forecast tests.
#pragma once

#include "engine/core/Engine.hpp"
#include "engine/store/CredentialStore.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/LevelManager.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/shell/hints/FirstRunHints.hpp"
#include "game/shell/hints/HintFollower.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <cstdint>
#include <functional>
#include <set>

namespace game::tests {

struct FollowedRun {
    engine::testing::TemporaryDirectory directory;
    engine::PreferenceStore preferences{directory.path()};
    engine::CredentialStore credentials{directory.path(), engine::CredentialStore::Backend::File};
    engine::Engine engine;
    HintFollower* follower = nullptr;
    std::set<HintMove> movesHinted;

    explicit FollowedRun(std::uint64_t seed) {
        MyUtilities::useStores(preferences, credentials);
        registerGameScenes(engine);
        engine.random().setSeed(seed);
        engine.loadScene("Game");
        follower = HintFollower::addTo(engine);
    }
    // Plays until the rider has passed that many obstacles, dies, or the time is up; each frame
    // ends with `look`.
    void playUntil(std::uint32_t obstacles, float seconds = 60.0f, const std::function<void()>& look = {}) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            engine.step(1.0f / 60.0f);
            if (FirstRunHints::Instance && FirstRunHints::Instance->shown() != HintMove::None)
                movesHinted.insert(FirstRunHints::Instance->shown());
            if (LevelManager::Instance->isGameOver || follower->obstaclesPassed >= obstacles) return;
            if (look) look();
        }
    }
};

}  // namespace game::tests
