#include "game/backend/GameService.hpp"

#include "engine/core/Log.hpp"

namespace game {

std::vector<std::pair<std::string, std::string>>& GameService::submitted() {
    static std::vector<std::pair<std::string, std::string>> list;
    return list;
}

void GameService::submitScore(const std::string& mode, const std::string& score) {
    engine::Log::debug("score " + score + " for " + mode + " waits for the request layer");
    submitted().emplace_back(mode, score);
}

}  // namespace game
