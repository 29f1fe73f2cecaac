// The boards and characters of the game scene (GameManager::Instance->skinManager): the model
// template of each from the catalogues, equipping (remembered in the profile, then put on the
// rider, with the showcase spin when asked), and before the first frame the first items owned
// and the saved ones on the rider.
#pragma once

#include "engine/core/Component.hpp"
#include "game/store/BoardDataFile.hpp"
#include "game/store/CharacterDataFile.hpp"

#include <memory>
#include <string>

namespace game {

class SkinManager : public engine::Component {
public:
    std::shared_ptr<const BoardDataFile> boardDataFile;
    std::shared_ptr<const CharacterDataFile> characterDataFile;

    // The model template of that entry; empty for an item the catalogue lacks.
    const std::string& getBoard(Board name) const;
    const std::string& getCharacter(Character character) const;
    void setCurrentBoard(Board board, bool rotate);
    void setCurrentCharacter(Character character, bool rotate);

    // Owned items counted over the catalogues (the milestones take these).
    int ownedBoards() const;
    int ownedCharacters() const;

protected:
    void start() override;
};

}  // namespace game
