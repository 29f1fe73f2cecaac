#include "game/store/BoardDataFile.hpp"

#include "game/run/ContentFile.hpp"

#include <nlohmann/json.hpp>

#include <set>

namespace game {

const BoardData* BoardDataFile::getBoard(Board name) const {
    for (const auto& entry : boards)
        if (entry.board == name) return &entry;
    return nullptr;
}

std::optional<BoardDataFile> BoardDataFile::load(const std::string& path, std::string& error) {
    return ContentFile::load(path, error, [](const nlohmann::json& json) {
        BoardDataFile catalogue;
        catalogue.boards = json.at("boards").get<std::vector<BoardData>>();
        return catalogue;
    });
}

std::string BoardDataFile::validate() const {
    if (boards.empty()) return "the board catalogue is empty";
    std::set<Board> seen;
    for (const auto& entry : boards) {
        const std::string name(boardName(entry.board));
        // getBoard stops at the first match, so it would never return a second entry.
        if (!seen.insert(entry.board).second) return "board " + name + " is listed twice";
        if (entry.price < 0) return "board " + name + ": price must not be negative";
    }
    return {};
}

}  // namespace game
