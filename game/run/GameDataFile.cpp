// The counters of level, skin and score colour, and the checks the data tools run.
#include "game/run/GameDataFile.hpp"

#include "engine/core/Log.hpp"

#include <set>

namespace game {

// Resets the progress of a run and leaves the loaded settings and levels alone. colorIndex starts
// at -1 so that the first colour change lands on entry 0.
void GameDataFile::init() {
    switchSkinCounter = 0.0f;
    incrementLevelCounter = 0.0f;
    index = 0;
    currentColorCounter = 0.0f;
    colorIndex = -1;
    currentSkin = WorldSkin::Day;
}

// A null entry leads to the fallback just as a bad index does. The fallback is made once and kept,
// so the returned reference stays valid and the error is logged a single time.
LevelDataFile& GameDataFile::getCurrentLevel() {
    if (index >= 0 && static_cast<std::size_t>(index) < levels.size() && levels[static_cast<std::size_t>(index)])
        return *levels[static_cast<std::size_t>(index)];
    if (!fallbackLevel) {
        engine::Log::error("game data has no level " + std::to_string(index) + "; playing an empty level");
        fallbackLevel = std::make_shared<LevelDataFile>();
        fallbackLevel->name = "fallback";
    }
    return *fallbackLevel;
}

// Returns true only when the level changed. The overshoot is dropped: with a limit of 100, a
// counter at 95 plus 10 advances the level and restarts from 0, not 5. On the last level, or with
// no levels, the counter just keeps growing.
bool GameDataFile::incrementToNextLevel(float value) {
    incrementLevelCounter += value;
    const int last = static_cast<int>(levels.size()) - 1;
    if (index < last && incrementLevelCounter >= incrementLevelEvery) {
        incrementLevel();
        incrementLevelCounter = 0.0f;
        return true;
    }
    return false;
}

void GameDataFile::incrementLevel() {
    if (index < static_cast<int>(levels.size()) - 1) ++index;
    engine::Log::debug("Current level index:" + std::to_string(index));
}

// True tells the caller that currentSkin has just flipped; as with levels, the remainder is not
// carried over.
bool GameDataFile::incrementSkinCounter(float value) {
    switchSkinCounter += value;
    if (switchSkinCounter >= static_cast<float>(switchSkinEvery)) {
        switchSkinCounter = 0.0f;
        switchSkin();
        return true;
    }
    return false;
}

void GameDataFile::switchSkin() { currentSkin = otherSkin(currentSkin); }

bool GameDataFile::updateColor(float value) {
    currentColorCounter += value;
    // The limit itself does not trigger a change, unlike the level and skin counters: with 500,
    // the colour moves on only above 500.
    if (currentColorCounter > static_cast<float>(ChangeColorEvery)) {
        currentColorCounter = 0.0f;
        ++colorIndex;
        // Wraps around, so three colours run 0, 1, 2, 0. With an empty list the index stays at 0,
        // which getCurrentScoreColor answers with white.
        if (colorIndex >= static_cast<int>(scoreColors.size())) colorIndex = 0;
        return true;
    }
    return false;
}

// Before the first updateColor that returns true, the index is -1 and white comes back.
glm::vec4 GameDataFile::getCurrentScoreColor() const {
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= scoreColors.size()) {
        engine::Log::warning("no score colour at index " + std::to_string(colorIndex));
        return glm::vec4(1.0f);
    }
    return scoreColors[static_cast<std::size_t>(colorIndex)];
}

std::string GameDataFile::validate() const {
    for (const auto& level : levels) {
        // Null entries are passed over here; validateRequirements reports them.
        if (!level) continue;
        const std::string message = level->validate();
        if (!message.empty()) return level->name + " : " + message;
    }
    return "";
}

std::string GameDataFile::validateRequirements() const {
    if (levels.empty()) return "The game data has no levels";
    if (scoreColors.empty()) return "The game data has no score colors";
    for (const auto& level : levels) {
        if (!level) return "The game data has an empty level entry";
        // A world may have several definitions in a level; one is enough to count as seen.
        std::set<World> seen;
        for (std::size_t i = 0; i < level->laneDefinitions.size(); ++i) {
            const VariableLanes& definition = level->laneDefinitions[i];
            if (definition.variableLanes.empty())
                return level->name + " : Lane Definition: " + std::to_string(i) + " has no Lane Variables";
            seen.insert(definition.type);
        }
        for (World world : allWorlds)
            if (!seen.count(world)) return level->name + " : World " + std::string(worldName(world)) + " has no Lane Definition";
    }
    return "";
}

}  // namespace game
