// The store's equip service as the rider uses it: the model template of each board and
// character, and putting the saved ones on the rider before the first frame.
// Waiting for the store: this stand-in names the rider's templates directly; the real one
// reads them from the board and character catalogues.
#pragma once

#include "engine/core/Component.hpp"
#include "game/store/Board.hpp"
#include "game/store/Character.hpp"

#include <string>

namespace game {

class SkinManager : public engine::Component {
public:
    std::string getBoard(Board board) const;
    std::string getCharacter(Character character) const;
    void setCurrentBoard(Board board, bool rotate);
    void setCurrentCharacter(Character character, bool rotate);

protected:
    void start() override;
};

}  // namespace game
