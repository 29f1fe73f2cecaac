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
    const std::optional<nlohmann::json> document = ContentFile::read(path, error);
    if (!document) return std::nullopt;
    try {
        BoardDataFile catalogue;
        catalogue.boards = document->at("boards").get<std::vector<BoardData>>();
        return catalogue;
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return std::nullopt;
    }
}

std::string BoardDataFile::validate() const {
    if (boards.empty()) return "the board catalogue is empty";
    std::set<Board> seen;
    for (const auto& entry : boards) {
        const std::string name(boardName(entry.board));
        if (!seen.insert(entry.board).second) return "board " + name + " is listed twice";
        if (entry.price < 0) return "board " + name + ": price must not be negative";
    }
    return {};
}

}  // namespace game
