// The power-up upgrade panel of the menu's power-ups section: one SkillRow per power-up of the
// catalogue, copied from the row template into the content list before the panel's first
// frame, and the player's coins. Reached as GameManager::Instance->skillPowerupPanel.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class SkillRow;
struct SkillDataFile;

class SkillPowerupPanel : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    // The template each row is built from (rows are made by templates, not by copying a live row).
    std::string rowTemplate = "SkillRow";
    engine::GameObject* content = nullptr;
    engine::UiText* coinsText = nullptr;
    std::vector<SkillRow*> rows;

    void setSkills();
    // Refreshes one row (when given) and the coin counter.
    void updateUI(SkillRow* row);
    void updateCoins();
    // The skill manager's catalogue, else the shipped one.
    const SkillDataFile& catalogue() const;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

private:
    std::uint64_t reportToken = 0;
};

}  // namespace game
