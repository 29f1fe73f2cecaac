// The game server's score endpoint as the run controller calls it. Until the request layer is
// in, a submission is logged and kept in memory (newest last) so tests can see it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

class GameService {
public:
    static void submitScore(const std::string& mode, const std::string& score);
    static std::vector<std::pair<std::string, std::string>>& submitted();
};

}  // namespace game
