// SkillManager, one per game scene: turns pick-ups into timed effects (double coins,
// flight with a line of coins ending in a note, magnet, speed boost, shield, double score),
// shows their countdown icons, chooses the pick-up that replaces a coin line, ends every
// effect when the rider dies, wears levels off at game over and sells upgrades. Reached as
// GameManager::Instance->skillManager (and SkillManager::Instance).
#pragma once

#include "engine/core/Component.hpp"
#include "game/powerups/RunTimeSkill.hpp"
#include "game/powerups/SkillDataFile.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class SkillManager : public engine::Component {
public:
    static SkillManager* Instance;

    // The shipped catalogue (content/skills.json), read once per program like an asset; an
    // unreadable file gives an empty catalogue and a log line.
    static std::shared_ptr<const SkillDataFile> defaultCatalogue();

    std::shared_ptr<const SkillDataFile> skillDataFile;
    std::vector<RunTimeSkill> currentSkills;
    std::map<std::string, int> amountOfSkillsConsumed;
    engine::GameObject* skillcooldownPanel = nullptr;
    // The template of the countdown icon, copied into the panel once per power-up.
    std::string skillCooldownUITemplate = "SkillCooldownIcon";
    std::int32_t speedBoostIncrementBy = 4;
    std::int32_t coinsAmount = 20;
    int amountOfFlyPresent = 0;
    bool activeDoubleCoin = false;
    // Deaths of the rider in this scene (each ended every record).
    int deaths = 0;

    void iniSkills();
    void startGame();
    void updateSkills();
    void activateSkillById(SkillName skillName);
    // The pick-up to place in place of a coin line (inactive, for ObstacleManager to place), or
    // nullptr when the pool has no free one of the drawn kind.
    engine::GameObject* generateSkill();
    void death();
    void gameOver();
    bool ugradeSkill(SkillName skillName);

    void startDoubleCoins();
    void endDoubleCoins();
    void fly();
    void endFly();
    void activateMagnet();
    void desactivateMagnet();
    void activateSpeedBoost();
    void desactivateSpeedBoost();
    void startShield();
    void endShield();
    void startDoubleScore();
    void endDoubleSCore();

    // The first ground piece beyond z, or nullptr (logged).
    engine::GameObject* getParentGround(float z) const;
    const RunTimeSkill* runTimeSkill(SkillName skillName) const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    const SkillDataFile& catalogue();

    std::uint64_t reportToken = 0;
};

}  // namespace game
