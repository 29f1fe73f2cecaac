// Rows are filled from the catalogue and the stored levels each time they are refreshed, so a
// row always shows what the profile holds.
#include "game/shell/menus/SkillPowerupPanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/ui/UiText.hpp"
#include "game/powerups/SkillManager.hpp"
#include "game/shell/menus/SkillRow.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/text/Strings.hpp"

namespace game {
namespace {

void fill(SkillRow& row, const SkillData& data) {
    row.setRow(data.id, data.icon, data.getPowerRatio(), Strings::current().text("powerups.name." + data.levelKey()),
               std::to_string(data.getPrice()), data.timePerLevel);
}

}  // namespace

const SkillDataFile& SkillPowerupPanel::catalogue() const {
    if (SkillManager::Instance && SkillManager::Instance->skillDataFile) return *SkillManager::Instance->skillDataFile;
    static const std::shared_ptr<const SkillDataFile> shipped = SkillManager::defaultCatalogue();
    return *shipped;
}

void SkillPowerupPanel::awake() {
    reportToken = engine().stateReport().add("upgrades", [this] {
        nlohmann::json list = nlohmann::json::array();
        for (const SkillRow* row : rows)
            list.push_back({{"id", std::string(skillNameText(row->id))},
                            {"name", row->nameText ? row->nameText->text() : ""},
                            {"percent", row->fillBarText ? row->fillBarText->text() : ""},
                            {"fill", row->fillBar ? row->fillBar->fillAmount() : 0.0f},
                            {"price", row->priceText ? row->priceText->text() : ""},
                            {"earnedTime", row->earnedTimeText ? row->earnedTimeText->text() : ""},
                            {"locked", row->upgradeButton && !row->upgradeButton->interactable}});
        return nlohmann::json{{"shown", gameObject().activeInHierarchy()},
                              {"coins", coinsText ? coinsText->text() : ""},
                              {"rows", list}};
    });
}

void SkillPowerupPanel::onDestroy() { engine().stateReport().remove(reportToken); }

void SkillPowerupPanel::onEnable() { updateUI(nullptr); }

void SkillPowerupPanel::start() { setSkills(); }

void SkillPowerupPanel::setSkills() {
    if (!content) return;
    for (const SkillData& data : catalogue().skills) {
        engine::GameObject* copy = engine().templates().instantiate(rowTemplate, content, false);
        SkillRow* row = copy ? copy->getComponent<SkillRow>() : nullptr;
        if (!row) {
            engine::Log::error("upgrade panel: the template \"" + rowTemplate + "\" gives no row");
            if (copy) scene().destroy(*copy);
            return;
        }
        row->panel = this;
        fill(*row, data);
        rows.push_back(row);
    }
}

void SkillPowerupPanel::updateUI(SkillRow* row) {
    if (row)
        if (const SkillData* data = catalogue().getSkillById(row->id)) fill(*row, *data);
    updateCoins();
}

void SkillPowerupPanel::updateCoins() {
    if (coinsText) coinsText->setText(std::to_string(MyUtilities::getCoins()) + "<sprite=0>");
}

void SkillPowerupPanel::languageChanged() {
    for (SkillRow* row : rows)
        if (const SkillData* data = catalogue().getSkillById(row->id)) fill(*row, *data);
}

}  // namespace game
