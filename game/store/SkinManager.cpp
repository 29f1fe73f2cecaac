// The first entries are marked owned at every start, harmlessly repeated, so a profile that
// never saw the store still owns what it rides.
#include "game/store/SkinManager.hpp"

#include "game/player/Player.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/run/GameManager.hpp"

namespace game {
namespace {

// The getters return references, so their empty answer needs storage that outlives the call.
const std::string none;

}  // namespace

const std::string& SkinManager::getBoard(Board name) const {
    const BoardData* entry = boardDataFile ? boardDataFile->getBoard(name) : nullptr;
    return entry ? entry->modelTemplate : none;
}

const std::string& SkinManager::getCharacter(Character character) const {
    const CharacterData* entry = characterDataFile ? characterDataFile->getCharacter(character) : nullptr;
    return entry ? entry->modelTemplate : none;
}

// The profile is set first and without conditions, so the choice is recorded even when there is no
// player to show it on.
void SkinManager::setCurrentBoard(Board board, bool rotate) {
    MyUtilities::setCurrentBoard(board);
    if (GameManager::Instance && GameManager::Instance->player) GameManager::Instance->player->setBoard(board, rotate);
}

void SkinManager::setCurrentCharacter(Character character, bool rotate) {
    MyUtilities::setCurrentCharacter(character);
    if (GameManager::Instance && GameManager::Instance->player)
        GameManager::Instance->player->setCharacter(character, rotate);
}

// Counts catalogue entries, not stored records, so an owned board that the catalogue does not list
// is left out.
int SkinManager::ownedBoards() const {
    int owned = 0;
    if (boardDataFile)
        for (const BoardData& entry : boardDataFile->boards) owned += entry.hasBoard() ? 1 : 0;
    return owned;
}

int SkinManager::ownedCharacters() const {
    int owned = 0;
    if (characterDataFile)
        for (const CharacterData& entry : characterDataFile->characters) owned += entry.hasCharacter() ? 1 : 0;
    return owned;
}

void SkinManager::start() {
    // The empty checks matter because front() on an empty vector is undefined, and StoreContent
    // returns an empty catalogue after a failed load.
    if (boardDataFile && !boardDataFile->boards.empty()) boardDataFile->boards.front().purchaseBoard();
    if (characterDataFile && !characterDataFile->characters.empty()) characterDataFile->characters.front().purchaseCharacter();
    // Sets the saved choice to itself: the profile keeps its value, and the call serves to put the
    // item on the rider, without the spin.
    setCurrentCharacter(MyUtilities::getCurrentCharacter(), false);
    setCurrentBoard(MyUtilities::getCurrentBoard(), false);
}

}  // namespace game
