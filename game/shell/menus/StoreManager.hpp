// The store panel: one scrolling list of rows (every board, then every character) built from
// the catalogues before its first frame, the confirmation panel, the coin balance, and the
// purchases themselves. While the panel shows, the rider faces the camera.
#pragma once

#include "engine/core/Component.hpp"
#include "game/text/LocalizedText.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class UiScrollView;
class UiText;
}  // namespace engine

namespace game {

class BoardStoreRow;
class CharacterStoreRow;
class SkinManager;
class StoreRow;
class ValidationPanel;

class StoreManager : public engine::Component, public LanguageAware {
public:
    void languageChanged() override;
    // Templates of the two kinds of row; their copies go into rowList, boards first.
    std::string boarsStoreTemplate;
    std::string characterStoreRow;
    engine::GameObject* skinSection = nullptr;
    engine::GameObject* rowList = nullptr;
    engine::UiScrollView* scrollView = nullptr;
    std::vector<BoardStoreRow*> boardRows;
    std::vector<CharacterStoreRow*> characterRows;
    ValidationPanel* validationPanel = nullptr;
    engine::UiText* coinsText = nullptr;
    SkinManager* skinManager = nullptr;

    bool purchaseBoard(Board board);
    bool purchaseCharacter(Character character);
    void setCoinsText();
    void removeBoardSelection();
    void removeCharacterSelection();
    void setValidationPanel(StoreRow& row);
    void showSkinSection();

    // Each row's object is named after its item, so scripts and tests can press it.
    static std::string rowName(std::string_view item) { return "StoreRow_" + std::string(item); }

    void buildRows();
    bool built() const { return rowsBuilt; }
    // The row of an item, or nullptr.
    BoardStoreRow* rowOf(Board board) const;
    CharacterStoreRow* rowOf(Character character) const;

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void reportOwned() const;

    bool rowsBuilt = false;
    std::uint64_t reportToken = 0;
};

}  // namespace game
