// The ownership record is written before the coins are spent because spending uploads the
// progress record, which must already list the new item.
#include "game/shell/menus/StoreManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiText.hpp"
#include "game/player/Player.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"
#include "game/shell/analytics/AnalyticsManager.hpp"
#include "game/text/Strings.hpp"
#include "game/shell/menus/BoardStoreRow.hpp"
#include "game/shell/menus/CharacterStoreRow.hpp"
#include "game/store/SkinManager.hpp"
#include "game/shell/menus/ValidationPanel.hpp"

#include <nlohmann/json.hpp>

namespace game {
namespace {

Player* player() { return GameManager::Instance ? GameManager::Instance->player : nullptr; }

nlohmann::json describe(const StoreRow& row) {
    const auto shown = [&row](const engine::UiText* text) {
        return text && row.statePanel && row.statePanel->activeSelf() ? text->text() : std::string();
    };
    return {{"item", row.itemName()},
            {"look", row.look()},
            {"price", row.price()},
            {"name", row.nameText ? row.nameText->text() : std::string()},
            {"state", shown(row.stateText)}};
}

}  // namespace

void StoreManager::start() {
    buildRows();
    reportToken = engine().stateReport().add("store", [this] {
        nlohmann::json rows = nlohmann::json::array();
        for (const BoardStoreRow* row : boardRows) rows.push_back(describe(*row));
        for (const CharacterStoreRow* row : characterRows) rows.push_back(describe(*row));
        return nlohmann::json{{"rows", rows},
                              {"balance", coinsText ? coinsText->text() : std::string()},
                              {"confirmationShown", validationPanel && validationPanel->gameObject().activeSelf()}};
    });
}

void StoreManager::onDestroy() { engine().stateReport().remove(reportToken); }

void StoreManager::onEnable() {
    if (Player* rider = player()) rider->facePlayer(true);
    setCoinsText();
}

// A scene being unloaded takes the rider down in no set order; there is no one to turn back.
void StoreManager::onDisable() {
    if (!scene().isLive() || gameObject().isDestroyed()) return;
    if (Player* rider = player()) rider->facePlayer(false);
}

void StoreManager::buildRows() {
    if (rowsBuilt) return;
    rowsBuilt = true;
    boardRows.clear();
    characterRows.clear();
    if (validationPanel) validationPanel->gameObject().setActive(false);
    if (!skinManager || !rowList) {
        engine::Log::warning("store: no catalogue or list to build the rows in");
        return;
    }
    auto& templates = engine().templates();
    if (skinManager->boardDataFile)
        for (const BoardData& entry : skinManager->boardDataFile->boards) {
            engine::GameObject* copy = templates.instantiate(boarsStoreTemplate, rowList);
            auto* row = copy ? copy->getComponent<BoardStoreRow>() : nullptr;
            if (!row) continue;
            row->storeManager = this;
            row->setRow(entry);
            copy->setName(rowName(row->itemName()));
            boardRows.push_back(row);
        }
    if (skinManager->characterDataFile)
        for (const CharacterData& entry : skinManager->characterDataFile->characters) {
            engine::GameObject* copy = templates.instantiate(characterStoreRow, rowList);
            auto* row = copy ? copy->getComponent<CharacterStoreRow>() : nullptr;
            if (!row) continue;
            row->storeManager = this;
            row->setRow(entry);
            copy->setName(rowName(row->itemName()));
            characterRows.push_back(row);
        }
    setCoinsText();
    showSkinSection();
    const auto rows = static_cast<float>(boardRows.size() + characterRows.size());
    if (scrollView && rows > 0.0f) {
        scrollView->setHorizontalNormalizedPosition(200.0f / (rows * 400.0f));
        scrollView->setVerticalNormalizedPosition(1.0f);
    }
}

bool StoreManager::purchaseBoard(Board board) {
    const BoardData* entry = skinManager && skinManager->boardDataFile ? skinManager->boardDataFile->getBoard(board) : nullptr;
    if (!entry || MyUtilities::getCoins() < entry->price) return false;
    entry->purchaseBoard();
    MyUtilities::spendCoins(entry->price);
    setCoinsText();
    skinManager->setCurrentBoard(board, true);
    reportOwned();
    return true;
}

bool StoreManager::purchaseCharacter(Character character) {
    const CharacterData* entry =
        skinManager && skinManager->characterDataFile ? skinManager->characterDataFile->getCharacter(character) : nullptr;
    if (!entry || MyUtilities::getCoins() < entry->price) return false;
    entry->purchaseCharacter();
    MyUtilities::spendCoins(entry->price);
    setCoinsText();
    skinManager->setCurrentCharacter(character, true);
    reportOwned();
    return true;
}

void StoreManager::reportOwned() const {
    AnalyticsManager* analytics = GameManager::Instance ? GameManager::Instance->analyticsManager : nullptr;
    if (!analytics || !skinManager) return;
    analytics->sendCarpetAnalytics(skinManager->ownedBoards());
    analytics->sendCharacterAnalytics(skinManager->ownedCharacters());
}

void StoreManager::setCoinsText() {
    if (coinsText)
        coinsText->setText(Strings::current().format("store.balance", {{"coins", std::to_string(MyUtilities::getCoins())}}));
}

void StoreManager::removeBoardSelection() {
    for (BoardStoreRow* row : boardRows) row->removeSelection();
}

void StoreManager::removeCharacterSelection() {
    for (CharacterStoreRow* row : characterRows) row->removeSelection();
}

void StoreManager::setValidationPanel(StoreRow& row) {
    if (validationPanel) validationPanel->setPanel(row);
}

void StoreManager::showSkinSection() {
    if (skinSection) skinSection->setActive(true);
}

BoardStoreRow* StoreManager::rowOf(Board board) const {
    for (BoardStoreRow* row : boardRows)
        if (row->board == board) return row;
    return nullptr;
}

CharacterStoreRow* StoreManager::rowOf(Character character) const {
    for (CharacterStoreRow* row : characterRows)
        if (row->character == character) return row;
    return nullptr;
}

void StoreManager::languageChanged() {
    // Only a balance that has been shown; the panel fills it when it first opens.
    if (coinsText && !coinsText->text().empty()) setCoinsText();
    for (BoardStoreRow* row : boardRows) row->showTexts();
    for (CharacterStoreRow* row : characterRows) row->showTexts();
}

}  // namespace game
