// The game's SQL, written once for both back ends; every value is a bound parameter.
#include "server/GameStore.hpp"

namespace server {

namespace {

using Access = Database::Access;

// Stores players, tokens, platform links, scores and progress, and answers the score boards from
// them. Each operation passes a lambda to the database's transact, marked as a read or a write,
// and copies what it needs out of the rows into locals captured by reference. Scores live under a
// mode and a period key, which submitScore writes and top and rank read, so all three must derive
// the key alike. Times come from the injected clock rather than from SQL.
constexpr const char* playerColumns =
    "p.id, p.name, p.email, p.push_id, p.continent, p.country, p.city, p.timezone";

// A NULL column reads as 0, while text that does not start with a number makes stoll throw.
std::int64_t toInt(const std::optional<std::string>& value) { return value ? std::stoll(*value) : 0; }

// Reads columns by position, so the indexes must follow the order of playerColumns: a column added
// in the middle there shifts every later one here. NULL text becomes an empty string.
Player playerFrom(const DbRow& row) {
    Player player;
    player.id = toInt(row[0]);
    player.name = row[1].value_or("");
    player.email = row[2].value_or("");
    player.pushId = row[3].value_or("");
    player.location = {row[4].value_or(""), row[5].value_or(""), row[6].value_or(""), row[7].value_or("")};
    return player;
}

std::optional<Player> onePlayer(const std::vector<DbRow>& rows) {
    if (rows.empty()) {
        return std::nullopt;
    }
    return playerFrom(rows.front());
}

} // namespace

GameStore::GameStore(Database& database, const Clock& clock) : db_(database), clock_(clock) {}

// Key 0 stands for the all-time board; otherwise the key is the start of the current week, so a
// new week begins with an empty board without anything being deleted.
std::int64_t GameStore::periodKey(Period period) const {
    return period == Period::Total ? 0 : Clock::weekStart(clock_.now());
}

// The player and the first token are written in one transact call, because the token row needs the
// id the first insert returns. The result is put together from the arguments, so email and push id
// are left at their defaults.
Player GameStore::createPlayer(const std::string& name, const std::string& tokenHash, const Location& location) {
    Player player;
    db_.transact(Access::Write, [&](DbSession& s) {
        const auto rows = s.query(
            "INSERT INTO players (name, continent, country, city, timezone, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
            {name, location.continent, location.country, location.city, location.timezone, clock_.now()});
        player.id = toInt(rows.at(0).at(0));
        s.query("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, $3)",
                {tokenHash, player.id, clock_.now()});
    });
    player.name = name;
    player.location = location;
    return player;
}

std::optional<Player> GameStore::playerByToken(const std::string& tokenHash) {
    std::optional<Player> player;
    db_.transact(Access::Read, [&](DbSession& s) {
        player = onePlayer(s.query(std::string("SELECT ") + playerColumns +
                                       " FROM tokens t JOIN players p ON p.id = t.player_id WHERE t.hash = $1",
                                   {tokenHash}));
    });
    return player;
}

std::optional<Player> GameStore::playerById(std::int64_t id) {
    std::optional<Player> player;
    db_.transact(Access::Read, [&](DbSession& s) {
        player = onePlayer(s.query(std::string("SELECT ") + playerColumns + " FROM players p WHERE p.id = $1", {id}));
    });
    return player;
}

// Adds to the player's tokens without touching earlier ones, so those keep working.
void GameStore::addToken(std::int64_t playerId, const std::string& tokenHash) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, $3)", {tokenHash, playerId, clock_.now()});
    });
}

std::optional<std::int64_t> GameStore::playerByPlatform(const std::string& platform, const std::string& platformId) {
    std::optional<std::int64_t> id;
    db_.transact(Access::Read, [&](DbSession& s) {
        const auto rows = s.query("SELECT player_id FROM platform_links WHERE platform = $1 AND platform_id = $2",
                                  {platform, platformId});
        if (!rows.empty()) {
            id = toInt(rows.front()[0]);
        }
    });
    return id;
}

// Linking a platform account that already has a link moves it to the given player instead of
// failing on the duplicate.
void GameStore::linkPlatform(const std::string& platform, const std::string& platformId, std::int64_t playerId) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("INSERT INTO platform_links (platform, platform_id, player_id) VALUES ($1, $2, $3) "
                "ON CONFLICT (platform, platform_id) DO UPDATE SET player_id = excluded.player_id",
                {platform, platformId, playerId});
    });
}

// An id that matches no player updates no row and is not reported to the caller; the other updates
// by player id behave the same way.
void GameStore::setName(std::int64_t playerId, const std::string& name) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET name = $1 WHERE id = $2", {name, playerId});
    });
}

void GameStore::setPushId(std::int64_t playerId, const std::string& pushId) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET push_id = $1 WHERE id = $2", {pushId, playerId});
    });
}

void GameStore::setLocation(std::int64_t playerId, const Location& location) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET continent = $1, country = $2, city = $3, timezone = $4 WHERE id = $5",
                {location.continent, location.country, location.city, location.timezone, playerId});
        // Score rows carry their own copy of the country, which the country boards filter on.
        // Without this update a player who moved would stay listed under the old country.
        s.query("UPDATE scores SET country = $1 WHERE player_id = $2", {location.country, playerId});
    });
}

void GameStore::submitScore(std::int64_t playerId, const std::string& mode, std::int64_t score) {
    // The clock is read once, so the all-time and weekly rows get the same achieved_at and a
    // submit at the turn of the week cannot mix two weeks.
    const std::int64_t now = clock_.now();
    const std::int64_t week = Clock::weekStart(now);
    db_.transact(Access::Write, [&](DbSession& s) {
        // The WHERE of the upsert makes "keep the best" one atomic statement, so concurrent
        // submits of the same player can never let a lower score win.
        for (const std::int64_t period : {std::int64_t{0}, week}) {
            // Selecting from players supplies the country for a new row and inserts nothing for an
            // unknown id. With 500 stored, another 500 changes nothing and keeps the earlier
            // achieved_at, which decides ties; 501 replaces both values. A conflict leaves the
            // country as it is, since setLocation maintains it.
            s.query("INSERT INTO scores (mode, period, player_id, score, achieved_at, country) "
                    "SELECT CAST($1 AS TEXT), CAST($2 AS BIGINT), id, CAST($4 AS BIGINT), CAST($5 AS BIGINT), country "
                    "FROM players WHERE id = $3 "
                    "ON CONFLICT (mode, period, player_id) DO UPDATE "
                    "SET score = excluded.score, achieved_at = excluded.achieved_at "
                    "WHERE excluded.score > scores.score",
                    {mode, period, playerId, score, now});
        }
    });
}

// The country takes $3 and pushes the limit to $4, so the caller's parameter list has to match the
// variant chosen.
std::string GameStore::topQuery(bool countryBoard) {
    // The ORDER BY matches the board indexes column for column, so the read walks an index
    // and stops after `limit` rows instead of sorting the board.
    return std::string("SELECT s.player_id, p.name, s.score, p.continent, p.country, p.city, p.timezone "
                       "FROM scores s JOIN players p ON p.id = s.player_id WHERE s.mode = $1 AND s.period = $2 ") +
           (countryBoard ? "AND s.country = $3 ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $4"
                         : "ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $3");
}

// An empty country means the board of all countries. Equal scores are listed by who reached them
// first, then by the lower player id.
std::vector<BoardEntry> GameStore::top(const std::string& mode, Period period, const std::string& country, int limit) {
    std::vector<BoardEntry> entries;
    const std::int64_t key = periodKey(period);
    db_.transact(Access::Read, [&](DbSession& s) {
        const auto rows = country.empty() ? s.query(topQuery(false), {mode, key, std::int64_t{limit}})
                                          : s.query(topQuery(true), {mode, key, country, std::int64_t{limit}});
        entries.reserve(rows.size());
        for (const DbRow& row : rows) {
            entries.push_back({toInt(row[0]), row[1].value_or(""), toInt(row[2]),
                               {row[3].value_or(""), row[4].value_or(""), row[5].value_or(""), row[6].value_or("")}});
        }
    });
    return entries;
}

// Counts the entries ahead of the player instead of reading the board. The tie rules are those of
// the ORDER BY in topQuery and must change together with it, or the rank would disagree with the
// place in the list.
std::optional<std::int64_t> GameStore::rank(std::int64_t playerId, const std::string& mode, Period period,
                                            const std::string& country) {
    std::optional<std::int64_t> position;
    const std::int64_t key = periodKey(period);
    db_.transact(Access::Read, [&](DbSession& s) {
        const auto mine = s.query("SELECT score, achieved_at, country FROM scores "
                                  "WHERE mode = $1 AND period = $2 AND player_id = $3",
                                  {mode, key, playerId});
        // There is no rank without a score in this period, nor on the board of a country other
        // than the one stored with the score. The return leaves just the lambda, so the caller
        // gets an empty optional.
        if (mine.empty() || (!country.empty() && mine.front()[2].value_or("") != country)) {
            return;
        }
        const std::int64_t score = toInt(mine.front()[0]);
        const std::int64_t at = toInt(mine.front()[1]);
        // Two index ranges: everyone with a higher score, and those level with it who got there first.
        const std::string board = country.empty() ? "" : " AND country = $6";
        // Take a player with 700 reached at time 20, while others have 900, 700 at time 10 and 700
        // at time 30. The first count gives 1, the second gives 1 for the earlier 700, and the
        // rank is 1 + 1 + 1 = 3. The sixth value is passed just when the text mentions $6.
        const auto ahead = s.query(
            "SELECT (SELECT COUNT(*) FROM scores WHERE mode = $1 AND period = $2 AND score > $3" + board +
                ") + (SELECT COUNT(*) FROM scores WHERE mode = $1 AND period = $2 AND score = $3" + board +
                " AND (achieved_at < $4 OR (achieved_at = $4 AND player_id < $5)))",
            country.empty() ? std::vector<DbValue>{mode, key, score, at, playerId}
                            : std::vector<DbValue>{mode, key, score, at, playerId, country});
        position = toInt(ahead.at(0).at(0)) + 1;
    });
    return position;
}

// Gives an empty string both for an unknown player and for one with no progress saved, so callers
// cannot tell the two apart.
std::string GameStore::progress(std::int64_t playerId) {
    std::string text;
    db_.transact(Access::Read, [&](DbSession& s) {
        const auto rows = s.query("SELECT progress FROM players WHERE id = $1", {playerId});
        if (!rows.empty()) {
            text = rows.front()[0].value_or("");
        }
    });
    return text;
}

void GameStore::setProgress(std::int64_t playerId, const std::string& progress) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET progress = $1 WHERE id = $2", {progress, playerId});
    });
}

// Runs a trivial query through the same transact path as real reads. A DbError turns into false;
// other exceptions still reach the caller.
bool GameStore::healthy() {
    try {
        db_.transact(Access::Read, [](DbSession& s) { s.query("SELECT 1"); });
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace server
