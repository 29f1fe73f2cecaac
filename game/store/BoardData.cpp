#include "game/store/BoardData.hpp"

#include "game/profile/MyUtilities.hpp"
#include "game/store/ItemOwnership.hpp"
#include "game/store/StoreIcons.hpp"

#include <nlohmann/json.hpp>

namespace game {

void BoardData::purchaseBoard() const { ItemOwnership::markOwned(board); }
bool BoardData::hasBoard() const { return ItemOwnership::isOwned(board); }
bool BoardData::isCurrentBoard() const { return MyUtilities::getCurrentBoard() == board; }

// The model and the icon follow from the name unless the file names them, so an icon is
// always drawn from the model the rider gets.
void from_json(const nlohmann::json& json, BoardData& data) {
    const std::string name = json.at("board").get<std::string>();
    const auto board = boardFromName(name);
    if (!board) throw nlohmann::json::other_error::create(501, "unknown board \"" + name + "\"", &json);
    data.board = *board;
    data.modelTemplate = json.value("modelTemplate", "Board" + name);
    data.icon = json.value("icon", StoreIcons::modelIcon(data.modelTemplate));
    data.price = json.at("price").get<std::int32_t>();
}

}  // namespace game
