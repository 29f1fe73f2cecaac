#include "game/store/SkinManager.hpp"

#include "game/player/Player.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"

namespace game {

std::string SkinManager::getBoard(Board board) const { return "Board" + std::string(boardName(board)); }

std::string SkinManager::getCharacter(Character character) const {
    return "Character" + std::string(characterName(character));
}

void SkinManager::setCurrentBoard(Board board, bool rotate) {
    MyUtilities::setCurrentBoard(board);
    if (GameManager::Instance && GameManager::Instance->player) GameManager::Instance->player->setBoard(board, rotate);
}

void SkinManager::setCurrentCharacter(Character character, bool rotate) {
    MyUtilities::setCurrentCharacter(character);
    if (GameManager::Instance && GameManager::Instance->player)
        GameManager::Instance->player->setCharacter(character, rotate);
}

void SkinManager::start() {
    setCurrentCharacter(MyUtilities::getCurrentCharacter(), false);
    setCurrentBoard(MyUtilities::getCurrentBoard(), false);
}

}  // namespace game
