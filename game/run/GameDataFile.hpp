// The game-wide data asset: the ordered levels, revive price, lantern and event-collectable
// timers and chances, score colours and the Day/Night rhythm, plus the run-time counters that
// walk through them. Loaded from content/game.json; owned by the scene's data, reset by
// GameManager when the game scene starts.
#pragma once

#include "game/run/LevelDataFile.hpp"
#include "game/run/World.hpp"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GameDataFile {
public:
    float FanousGenerationTimeInterval = 20.0f;
    std::int32_t chanceOfGettingFanous = 5;
    std::int32_t initialRevivalCost = 5;
    float incrementLevelEvery = 100.0f;
    float eventCollectableTimeInterval = 30.0f;
    std::int32_t chanceOfGettingEventCollectable = 5;
    std::vector<glm::vec4> scoreColors;
    std::int32_t ChangeColorEvery = 500;
    float currentColorCounter = 0.0f;
    std::int32_t colorIndex = -1;
    WorldSkin currentSkin = WorldSkin::Day;
    std::int32_t switchSkinEvery = 100;
    float switchSkinCounter = 0.0f;
    std::vector<std::shared_ptr<LevelDataFile>> levels;
    float incrementLevelCounter = 0.0f;
    std::int32_t index = 0;

    void init();
    // The level at index; a fallback empty level (logged) when the list is empty.
    LevelDataFile& getCurrentLevel();
    bool incrementToNextLevel(float value);
    void incrementLevel();
    bool incrementSkinCounter(float value);
    void switchSkin();
    bool updateColor(float value);
    // Opaque white when there are no colours (logged); see updateColor.
    glm::vec4 getCurrentScoreColor() const;

    // The first lane-string fault of any level, as "<level name> : <message>", or "".
    std::string validate() const;
    // What the game needs beyond well-formed lane strings: at least one level and one score
    // colour, every world in every level, no world with an empty variant list. "" when met.
    std::string validateRequirements() const;

private:
    std::shared_ptr<LevelDataFile> fallbackLevel;
};

}  // namespace game
