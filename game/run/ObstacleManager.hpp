// The lane layout generator: fills each freshly placed ground piece from a random layout
// variant of its world (obstacles, coin lines, and now and then a power-up, lantern, event
// collectable or note in place of a line) and remembers what it put on each piece so the
// scroller can return it to the pool. Reached through GameManager.obstacleManager.
#pragma once

#include "engine/core/Component.hpp"
#include "game/run/World.hpp"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class Coin;
struct Lanes;

class ObstacleManager : public engine::Component {
public:
    static constexpr float laneX[3] = {-2.0f, 0.0f, 2.0f};
    static constexpr float obstacleHeight = 0.1f;
    static constexpr float coinHeight = 0.5f;
    // Room for every item of a piece: three lanes of one item a slot at most, and the line of
    // coins a flight lays over it.
    static constexpr std::size_t itemsPerPieceReserve = 3 * 100;

    float chancesOfGettingCoins = 0.0f;
    float skillChancesPerCoinLine = 0.0f;
    std::unordered_map<engine::GameObject*, std::vector<engine::GameObject*>> obstaclesInChunks;
    std::vector<Coin*> activeCoins;
    float groundLength = 20.0f;
    std::string coinTemplateName = "Coin";
    std::string FanousTag = "Fanous";
    std::string EventCollectableTag = "EventCollectable";
    // Template names; entry N is obstacle number N of the lane grammar.
    std::vector<std::string> obstacleTemplates;
    // The two diagnostic lines per placed obstacle; off by default, they cost a string each.
    bool logPlacements = false;

    void setData();
    // Gives the piece its item list and room for every item and child it can carry; done for
    // each pooled piece before the run, so laying pieces in play allocates nothing.
    void makeRoomOn(engine::GameObject& ground);
    void generateObstacles(engine::GameObject& ground, World worldType);
    // Fills the piece from the given variant; generateObstacles draws it from the level.
    void generateFromVariant(engine::GameObject& ground, const Lanes& variant);
    void generateCoin(engine::GameObject& ground, float x, float z, float rotation, float y, bool fromWagon, bool hasSkill,
                      bool FromMovingObstacle);
    // How many objects of each obstacle number a variant places (the scene sizes its pool so).
    static std::array<int, 32> countObstacles(const Lanes& variant);
    void setDoubleCoin();
    void endDoubleCoin();

private:
    struct LineState {
        bool inLine = false;
        bool inGap = false;
        int lineLength = 0;
        int step = 0;
        float rotation = 0.0f;
    };

    void coinLineStep(engine::GameObject& ground, LineState& line, int lane, int position);
    void placeObstacle(engine::GameObject& ground, int number, bool moving, bool star, int lane, int position);
    const std::string& obstacleTag(int number);
    void attach(engine::GameObject& item, engine::GameObject& ground, float x, float y, float z, bool fromWagon);
    void rememberCoin(Coin* coin);

    std::vector<std::string> obstacleTags;
};

}  // namespace game
