// The operator's commands of game-server (`game-server admin ACTION ...`): show a player by id,
// name or platform id, remove a player's scores from every board, ban an account and lift the
// ban, rename a player, and list the latest rejected run records with their reasons. Works on
// either back end through GameStore; main runs it, and each action is a line in the log.
#pragma once

#include "server/http/AccessLog.hpp"
#include "server/storage/GameStore.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace server {

class AdminCommands {
public:
    AdminCommands(GameStore& store, AccessLog& log, std::ostream& out, std::ostream& err);

    // `args` is the action and its options. Returns the exit code: 0 done, 1 refused (no such
    // player, a name several players share, a bad new name), 2 a command line it cannot read.
    int run(const std::vector<std::string>& args);

    // The options run() reads itself; main hands every other flag to the settings.
    static bool isOwnFlag(const std::string& flag);
    static std::string usage();

private:
    using Options = std::map<std::string, std::string>;

    // The one player the options name, or nothing after saying why.
    std::optional<std::int64_t> onePlayer(const Options& options);
    int show(const Options& options);
    int rejections(const Options& options);

    GameStore& store_;
    AccessLog& log_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace server
