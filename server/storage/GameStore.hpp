// Everything the game API keeps: players, their tokens (as hashes), platform links, nicknames,
// push ids, locations, progress and the best scores per mode for all time and per week.
// Used by GameApi; works the same on every Database back end.
#pragma once

#include "server/storage/BoardCache.hpp"
#include "server/common/Clock.hpp"
#include "server/storage/Database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Location {
    std::string continent;
    std::string country;
    std::string city;
    std::string timezone;
    bool operator==(const Location&) const = default;
};

struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string pushId;
    Location location;
};

struct BoardEntry {
    std::int64_t playerId = 0;
    std::string name;
    std::int64_t score = 0;
    Location location;
};

enum class Period { Total, Weekly };

class GameStore {
public:
    GameStore(Database& database, const Clock& clock,
              std::chrono::milliseconds boardCacheTtl = std::chrono::milliseconds(0));

    Player createPlayer(const std::string& name, const std::string& tokenHash, const Location& location);
    std::optional<Player> playerByToken(const std::string& tokenHash);
    std::optional<Player> playerById(std::int64_t id);
    void addToken(std::int64_t playerId, const std::string& tokenHash);

    std::optional<std::int64_t> playerByPlatform(const std::string& platform, const std::string& platformId);
    // Ties the platform user to the player, taking it from any player that held it before.
    void linkPlatform(const std::string& platform, const std::string& platformId, std::int64_t playerId);

    void setName(std::int64_t playerId, const std::string& name);
    void setPushId(std::int64_t playerId, const std::string& pushId);
    // Also moves the player's scores to the country boards of the new country.
    void setLocation(std::int64_t playerId, const Location& location);

    // Keeps the higher of the stored and the new score, for all time and for the current week.
    void submitScore(std::int64_t playerId, const std::string& mode, std::int64_t score);
    // Best first; equal scores in the order they were reached, then by player id.
    // An empty country means the world board.
    std::vector<BoardEntry> top(const std::string& mode, Period period, const std::string& country, int limit);
    // 1-based position on the same board, or nothing when the player has no score there.
    std::optional<std::int64_t> rank(std::int64_t playerId, const std::string& mode, Period period,
                                     const std::string& country);

    // The board read, with $1 mode, $2 period, then $3 country (country boards only), then the limit.
    static std::string topQuery(bool countryBoard);

    std::string progress(std::int64_t playerId);
    void setProgress(std::int64_t playerId, const std::string& progress);

    bool healthy();

private:
    // Row lock for read-then-write on PostgreSQL; SQLite's single writer needs none.
    const char* lockClause() const;
    std::int64_t periodKey(Period period) const;

    Database& db_;
    const Clock& clock_;
    BoardCache cache_;
};

} // namespace server
