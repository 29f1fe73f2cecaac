// LevelManager: slides the queue of ground pieces towards the rider, recycles the
// nearest one into a freshly filled piece at the far end, ramps the speed, bends the world,
// cycles through the worlds of the level, inserts the Day/Night switch tunnel, counts score
// and coins, ends the run and clears the way on a revive. One per game scene, reached through
// Instance; GameManager drives its set-up.
#pragma once

#include "engine/core/Component.hpp"
#include "game/run/WorldChunk.hpp"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class Player;

class LevelManager : public engine::Component {
public:
    static LevelManager* Instance;

    bool isStarted = false;
    engine::GameObject* level = nullptr;
    std::vector<WorldChunk> worldChunks;
    std::map<World, std::vector<std::string>> worldMapToChunks;
    std::int32_t currentWorld = 0;
    World currentWorldType = World::Desert;
    std::int32_t nextWorldIn = 5;
    // The current world's chunk templates: a view into worldMapToChunks, which is only filled
    // in awake, so switching worlds copies nothing.
    std::span<const std::string> chunks;
    Player* player = nullptr;
    std::int32_t numberOfGroundItemstoCreate = 3;
    float groundLength = 20.0f;
    float halfLength = 10.0f;
    float movementSpeed = 3.0f;
    float maxSpeed = 22.0f;
    float incrementSpeedEvery = 1.0f;
    float incrementSpeedBy = 1.0f;
    float currentSpeedTimer = 0.0f;
    float initialMovementSpeed = 3.0f;
    float distanceToRegenerateGround = 10.0f;
    float lastZ = 22.0f;
    std::vector<engine::GameObject*> groundPlanes;
    bool firstGround = true;
    bool isGameOver = false;
    std::string coinsText;
    std::int32_t coins = 0;
    std::int32_t scoreMultiplier = 1;
    std::int32_t coinMultiplier = 1;
    std::int32_t score = 0;
    float scoreCounter = 0.0f;
    std::int32_t coinScoreBonus = 0;
    float leftRight = 0.0f;
    float leftRightTarget = -3.0f;
    float leftRightSpeed = 1.0f;
    std::int32_t leftRightDirection = 1;
    float upDown = 0.0f;
    float upDownTarget = 0.0f;
    float upDownSpeed = 1.0f;
    float initialupDownCurve = -1.0f;
    float speedToActivateUpDownCurve = 20.0f;
    std::int32_t upDownDirection = 1;
    bool showSkinTunnel = false;
    std::vector<World> availableWorlds;
    engine::GameObject* lastObstacleCollided = nullptr;
    std::string switchTunnelTag = "WorldSkinTunnel";

    // Counters for the run's accounting and the state report.
    std::uint64_t piecesCreated = 0;
    std::uint64_t piecesRecycled = 0;
    std::uint64_t tunnelsInserted = 0;

    void init();
    void setData();
    void updateWorldMap();
    void setWorld();
    void createGround(int nbr);
    engine::GameObject* getChunk();
    engine::GameObject* getTunnel();
    void updateCurve(float dt);
    void updateScore(float value);
    void resetCoin(engine::GameObject& coin);
    void resetGroundInfo(engine::GameObject& ground);
    void clearSurroundingArea(engine::GameObject& go);
    void setGameOver(engine::GameObject* obstacle);
    void revive();
    void restart();
    void activateDoubleScore() { scoreMultiplier = 2; }
    void endDoubleScore() { scoreMultiplier = 1; }
    // The run's coins when it last ended (already in the wallet).
    std::int32_t coinsBanked() const { return bankedCoins; }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void placePiece(engine::GameObject& piece);
    const std::string& tagOfTemplate(const std::string& name);

    std::unordered_map<std::string, std::string> templateTags;
    // The world each piece on the track was made for, for the state report; as many entries
    // as pieces, so a list that keeps its storage.
    std::vector<std::pair<engine::GameObject*, World>> pieceWorlds;
    std::int32_t bankedCoins = 0;
    std::uint64_t reportToken = 0;
};

}  // namespace game
