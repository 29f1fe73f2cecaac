// Durations are read from the stored levels when the scene builds the records, so an upgrade
// bought in the home menu counts from the next load of the scene. The effects reach the other
// managers through GameManager::Instance; a missing one skips that part of the effect.
#include "game/powerups/SkillManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/NotesManager.hpp"
#include "game/missions/MissionManager.hpp"
#include "game/player/Player.hpp"
#include "game/powerups/Skill.hpp"
#include "game/powerups/SkillCooldownUI.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameDataLoader.hpp"
#include "game/run/GameManager.hpp"
#include "game/run/LevelManager.hpp"
#include "game/run/ObjectPooler.hpp"
#include "game/run/ObstacleManager.hpp"

#include <nlohmann/json.hpp>

namespace game {
namespace {

struct Effect {
    void (SkillManager::*start)();
    void (SkillManager::*end)();
    MissionID mission;
};

// Indexed by SkillName.
constexpr Effect effects[] = {
    {&SkillManager::startDoubleCoins, &SkillManager::endDoubleCoins, MissionID::TakeDoubleCoin},
    {&SkillManager::fly, &SkillManager::endFly, MissionID::TakeFly},
    {&SkillManager::activateMagnet, &SkillManager::desactivateMagnet, MissionID::TakeMagnet},
    {&SkillManager::activateSpeedBoost, &SkillManager::desactivateSpeedBoost, MissionID::TakeSpeed},
    {&SkillManager::startShield, &SkillManager::endShield, MissionID::TakeShield},
    {&SkillManager::startDoubleScore, &SkillManager::endDoubleSCore, MissionID::TakeDoubleScore},
};

// Distance along z between neighbouring coins of a flight; the default 20 coins span 19 × 6 = 114
// units.
constexpr float flightCoinSpacing = 6.0f;

// Read afresh at each call instead of being kept, so no pointer outlives the manager it names;
// callers must test it for null.
GameManager* hub() { return GameManager::Instance; }

void report(MissionID id) {
    if (hub() && hub()->missionManager) hub()->missionManager->notify(id, -1);
}

}  // namespace

SkillManager* SkillManager::Instance = nullptr;

std::shared_ptr<const SkillDataFile> SkillManager::defaultCatalogue() {
    // The static is initialised by the first call only, so a failed load is remembered too: the
    // empty catalogue stays for the rest of the program and the file is not tried again.
    static const std::shared_ptr<const SkillDataFile> shipped = [] {
        std::string error;
        auto loaded = SkillDataFile::load((GameDataLoader::contentDirectory() / "skills.json").string(), error);
        if (!loaded) {
            engine::Log::error("power-ups: " + error);
            return std::make_shared<const SkillDataFile>();
        }
        return std::make_shared<const SkillDataFile>(std::move(*loaded));
    }();
    return shipped;
}

const SkillDataFile& SkillManager::catalogue() {
    // Filled on first use, so a catalogue assigned to skillDataFile before start takes the place
    // of the shipped one. From then on the upgrade panel reads the same object through Instance.
    if (!skillDataFile) skillDataFile = defaultCatalogue();
    return *skillDataFile;
}

void SkillManager::awake() {
    Instance = this;
    // The callback captures this and reads live members, so it must not outlast the component;
    // reportToken lets onDestroy take it out.
    reportToken = engine().stateReport().add("powerups", [this] {
        nlohmann::json running = nlohmann::json::array();
        nlohmann::json records = nlohmann::json::array();
        for (const RunTimeSkill& record : currentSkills) {
            const std::string name(skillNameText(record.id));
            if (record.isActive) running.push_back({{"id", name}, {"timeLeft", record.currentTime}});
            records.push_back({{"id", name}, {"isActive", record.isActive}, {"time", record.time},
                               {"currentTime", record.currentTime}});
        }
        return nlohmann::json{{"running", running},
                              {"skills", records},
                              {"consumed", amountOfSkillsConsumed},
                              {"activeDoubleCoin", activeDoubleCoin},
                              {"amountOfFlyPresent", amountOfFlyPresent},
                              {"deaths", deaths}};
    });
}

void SkillManager::start() { iniSkills(); }

void SkillManager::update() { updateSkills(); }

void SkillManager::onDestroy() {
    engine().stateReport().remove(reportToken);
    // Cleared only while it still points here: if another manager's awake has already taken
    // Instance, destroying this one must not wipe that pointer.
    if (Instance == this) Instance = nullptr;
}

// Builds records, icons and counts anew. Clearing currentSkills invalidates pointers handed out by
// runTimeSkill.
void SkillManager::iniSkills() {
    currentSkills.clear();
    amountOfSkillsConsumed.clear();
    for (const SkillData& data : catalogue().skills) {
        RunTimeSkill record;
        record.id = data.id;
        record.time = data.getTime();
        if (skillcooldownPanel)
            if (engine::GameObject* icon = engine().templates().instantiate(skillCooldownUITemplate, skillcooldownPanel, true))
                record.skillCooldownUI = icon->getComponent<SkillCooldownUI>();
        // A record whose panel, template copy or icon component is absent still joins the list, so
        // its effect runs without a countdown icon.
        if (record.skillCooldownUI) record.skillCooldownUI->setIcon(data.icon);
        currentSkills.push_back(std::move(record));
        // Seeding with 0 makes power-ups that are never taken show up in the state report as well.
        amountOfSkillsConsumed[std::string(skillNameText(data.id))] = 0;
    }
}

void SkillManager::startGame() {
    if (skillcooldownPanel) skillcooldownPanel->setActive(true);
}

void SkillManager::updateSkills() {
    const float dt = engine().time().deltaTime();
    for (RunTimeSkill& record : currentSkills) record.runTimer(dt);
}

void SkillManager::activateSkillById(SkillName skillName) {
    report(MissionID::TakeAnyPowerup);
    ++amountOfSkillsConsumed[std::string(skillNameText(skillName))];
    const auto index = static_cast<std::size_t>(skillName);
    if (index >= std::size(effects)) return;
    const Effect& effect = effects[index];
    for (RunTimeSkill& record : currentSkills) {
        if (record.id != skillName) continue;
        record.activate([this, &effect] { (this->*effect.start)(); }, [this, &effect] { (this->*effect.end)(); });
        break;
    }
    if (hub()) hub()->events.powerUpStarted.publish({skillName});
    report(effect.mission);
}

engine::GameObject* SkillManager::generateSkill() {
    const auto& skills = catalogue().skills;
    if (skills.empty() || !ObjectPooler::Instance) return nullptr;
    // The result indexes skills directly, so the upper bound must be exclusive: six records need
    // draws from 0 to 5.
    const int drawn = engine().random().range(0, static_cast<int>(skills.size()));
    engine::Log::debug("power-up index: ", drawn);
    const std::string& name = skills[static_cast<std::size_t>(drawn)].itemTemplate;
    const std::string& tag = engine().templates().tagOf(name);
    // The pool is searched by tag; a template without a tag is looked up under its own name.
    engine::GameObject* pickUp = ObjectPooler::Instance->GetPooledObjectByTag(tag.empty() ? name : tag);
    // An object that shares the tag but carries no Skill component is refused, so the generator
    // never receives something that cannot act as a pick-up.
    if (!pickUp || !pickUp->getComponent<Skill>()) {
        engine::Log::debug("no free power-up pick-up ", name);
        return nullptr;
    }
    return pickUp;
}

void SkillManager::death() {
    ++deaths;
    for (RunTimeSkill& record : currentSkills) record.end();
}

// Hands each power-up's count to its record, then zeroes it, so a second call without new pick-ups
// passes 0 instead of applying the same wear again. A name not yet in the map starts at 0 through
// operator[].
void SkillManager::gameOver() {
    for (const SkillData& data : catalogue().skills) {
        int& count = amountOfSkillsConsumed[std::string(skillNameText(data.id))];
        data.applyDecrease(count);
        count = 0;
    }
}

// Returns false both for an unknown power-up and for too few coins, and changes nothing in either
// case. A balance equal to the price is enough: 100 coins buy an upgrade that costs 100.
bool SkillManager::ugradeSkill(SkillName skillName) {
    const SkillData* data = catalogue().getSkillById(skillName);
    if (!data) {
        engine::Log::debug("no power-up record for " + std::string(skillNameText(skillName)));
        return false;
    }
    // Taken before upgrade() changes the level, so the amount compared and the amount charged are
    // the same.
    const std::int32_t price = data->getPrice();
    if (MyUtilities::getCoins() < price) return false;
    MyUtilities::spendCoins(price);
    data->upgrade();
    return true;
}

void SkillManager::startDoubleCoins() {
    // Assigned rather than multiplied, so a second start while the effect runs leaves the
    // multiplier at 2 instead of making it 4.
    if (hub() && hub()->levelManager) hub()->levelManager->coinMultiplier = 2;
    activeDoubleCoin = true;
    if (hub() && hub()->obstacleManager) hub()->obstacleManager->setDoubleCoin();
}

void SkillManager::endDoubleCoins() {
    if (hub() && hub()->levelManager) hub()->levelManager->coinMultiplier = 1;
    activeDoubleCoin = false;
    if (hub() && hub()->obstacleManager) hub()->obstacleManager->endDoubleCoin();
}

void SkillManager::fly() {
    GameManager* gm = hub();
    Player* player = gm ? gm->player : nullptr;
    if (!player) {
        engine::Log::debug("a flight without a rider");
        return;
    }
    const float z0 = player->transform().position().z;
    gm->events.flightStarted.publish({});
    player->fly();
    for (std::int32_t i = 0; i < coinsAmount; ++i) {
        const float z = z0 + player->inFlightSpeedBoost + flightCoinSpacing * static_cast<float>(i);
        if (i == coinsAmount - 1 && gm->notesManager) gm->notesManager->shouldGenerate = true;
        engine::GameObject* ground = getParentGround(z);
        const int lane = engine().random().range(0, 3);
        if (!ground || !gm->obstacleManager) continue;
        gm->obstacleManager->generateCoin(*ground, ObstacleManager::laneX[lane], z, 0.0f, player->flyHeight, true, false,
                                          false);
    }
}

void SkillManager::endFly() {
    if (hub() && hub()->player) hub()->player->flyFall();
}

void SkillManager::activateMagnet() {
    if (hub() && hub()->player) hub()->player->activateMagnet();
}

void SkillManager::desactivateMagnet() {
    if (hub() && hub()->player) hub()->player->desactivateMagnet();
}

void SkillManager::activateSpeedBoost() {
    if (hub() && hub()->levelManager) hub()->levelManager->movementSpeed += static_cast<float>(speedBoostIncrementBy);
    if (hub() && hub()->player) hub()->player->startSpeedBoost();
}

void SkillManager::desactivateSpeedBoost() {
    if (hub() && hub()->levelManager) {
        LevelManager& level = *hub()->levelManager;
        level.movementSpeed -= static_cast<float>(speedBoostIncrementBy);
        // Keeps the subtraction from leaving the run slower than it began. With an initial speed
        // of 10 and a boost of 4, a speed that was reset to 12 during the boost would fall to 8
        // and is lifted back to 10.
        if (level.movementSpeed < level.initialMovementSpeed) level.movementSpeed = level.initialMovementSpeed;
    }
    if (hub() && hub()->player) hub()->player->endSpeedBoost();
}

void SkillManager::startShield() {
    if (hub() && hub()->player) hub()->player->activateShield();
}

void SkillManager::endShield() {
    if (hub() && hub()->player) hub()->player->endShield();
}

void SkillManager::startDoubleScore() {
    if (!hub()) return;
    if (hub()->levelManager) hub()->levelManager->activateDoubleScore();
    hub()->startDoubleScoreAnimation();
}

void SkillManager::endDoubleSCore() {
    if (!hub()) return;
    if (hub()->levelManager) hub()->levelManager->endDoubleScore();
    hub()->endDoubleScoreAnimation();
}

// Takes the first match in list order, not the nearest, so the result depends on groundPlanes
// being ordered along z. The comparison is strict: with pieces at 50, 100 and 150, a z of 100
// gives the one at 150.
engine::GameObject* SkillManager::getParentGround(float z) const {
    if (hub() && hub()->levelManager)
        for (engine::GameObject* ground : hub()->levelManager->groundPlanes)
            if (ground && ground->transform().position().z > z) return ground;
    engine::Log::debug("didn't find a suitable ground");
    return nullptr;
}

// The pointer leads into currentSkills and is good only until iniSkills rebuilds that list; null
// means the catalogue had no such power-up.
const RunTimeSkill* SkillManager::runTimeSkill(SkillName skillName) const {
    for (const RunTimeSkill& record : currentSkills)
        if (record.id == skillName) return &record;
    return nullptr;
}

}  // namespace game
