// The game's SQL, written once for both back ends; every value is a bound parameter.
#include "server/storage/GameStore.hpp"

#include "server/storage/RankCounts.hpp"

namespace server {

namespace {

using Access = Database::Access;

constexpr const char* playerColumns =
    "p.id, p.name, p.email, p.push_id, p.continent, p.country, p.city, p.timezone";

std::int64_t toInt(const std::optional<std::string>& value) { return value ? std::stoll(*value) : 0; }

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

const char* GameStore::lockClause() const { return db_.dialect() == Dialect::Postgres ? " FOR UPDATE" : ""; }

GameStore::GameStore(Database& database, const Clock& clock, std::chrono::milliseconds boardCacheTtl)
    : db_(database), clock_(clock), cache_(boardCacheTtl) {}

std::int64_t GameStore::periodKey(Period period) const {
    return period == Period::Total ? 0 : Clock::weekStart(clock_.now());
}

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

void GameStore::linkPlatform(const std::string& platform, const std::string& platformId, std::int64_t playerId) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("INSERT INTO platform_links (platform, platform_id, player_id) VALUES ($1, $2, $3) "
                "ON CONFLICT (platform, platform_id) DO UPDATE SET player_id = excluded.player_id",
                {platform, platformId, playerId});
    });
}

void GameStore::setName(std::int64_t playerId, const std::string& name) {
    db_.transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET name = $1 WHERE id = $2", {name, playerId});
    });
    cache_.clear();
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
        RankCounts changes;
        for (const DbRow& row : s.query(std::string("SELECT mode, period, score, country FROM scores WHERE player_id = $1") +
                                            lockClause(),
                                        {playerId})) {
            const std::string mode = row[0].value_or("");
            const std::int64_t period = toInt(row[1]);
            const std::int64_t score = toInt(row[2]);
            changes.add(mode, period, row[3].value_or(""), score, -1, false);
            changes.add(mode, period, location.country, score, +1, false);
        }
        s.query("UPDATE scores SET country = $1 WHERE player_id = $2", {location.country, playerId});
        changes.apply(s);
    });
    cache_.clear();
}

void GameStore::submitScore(std::int64_t playerId, const std::string& mode, std::int64_t score) {
    const std::int64_t now = clock_.now();
    const std::int64_t week = Clock::weekStart(now);
    bool raised = false;
    db_.transact(Access::Write, [&](DbSession& s) {
        raised = false;
        RankCounts changes;
        for (const std::int64_t period : {std::int64_t{0}, week}) {
            // The stored row is locked before it is compared, so concurrent submits of one
            // player are applied one after the other and a lower score never wins.
            for (int attempt = 0; attempt < 3; ++attempt) {
                const auto stored = s.query("SELECT score, country FROM scores WHERE mode = $1 AND period = $2 AND "
                                            "player_id = $3" + std::string(lockClause()),
                                            {mode, period, playerId});
                if (!stored.empty()) {
                    const std::int64_t old = toInt(stored.front()[0]);
                    if (score > old) {
                        s.query("UPDATE scores SET score = $1, achieved_at = $2 WHERE mode = $3 AND period = $4 AND "
                                "player_id = $5",
                                {score, now, mode, period, playerId});
                        const std::string country = stored.front()[1].value_or("");
                        changes.add(mode, period, country, old, -1, true);
                        changes.add(mode, period, country, score, +1, true);
                        raised = true;
                    }
                    break;
                }
                const auto inserted = s.query(
                    "INSERT INTO scores (mode, period, player_id, score, achieved_at, country) "
                    "SELECT CAST($1 AS TEXT), CAST($2 AS BIGINT), id, CAST($4 AS BIGINT), CAST($5 AS BIGINT), country "
                    "FROM players WHERE id = $3 ON CONFLICT (mode, period, player_id) DO NOTHING RETURNING country",
                    {mode, period, playerId, score, now});
                if (!inserted.empty()) {
                    changes.add(mode, period, inserted.front()[0].value_or(""), score, +1, true);
                    raised = true;
                    break;
                }
                // Another submit of this player created the row first; compare against it.
            }
        }
        changes.apply(s);
    });
    if (raised) {
        cache_.scoreRaised(mode, score);
    }
}

std::string GameStore::topQuery(bool countryBoard) {
    // The ORDER BY matches the board indexes column for column, so the read walks an index
    // and stops after `limit` rows instead of sorting the board.
    return std::string("SELECT s.player_id, p.name, s.score, p.continent, p.country, p.city, p.timezone "
                       "FROM scores s JOIN players p ON p.id = s.player_id WHERE s.mode = $1 AND s.period = $2 ") +
           (countryBoard ? "AND s.country = $3 ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $4"
                         : "ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $3");
}

std::vector<BoardEntry> GameStore::top(const std::string& mode, Period period, const std::string& country, int limit) {
    const std::int64_t key = periodKey(period);
    const BoardCache::Key cacheKey{mode, key, country, limit};
    if (const auto cached = cache_.find(cacheKey)) {
        return *cached;
    }
    std::vector<BoardEntry> entries;
    db_.transact(Access::Read, [&](DbSession& s) {
        const auto rows = country.empty() ? s.query(topQuery(false), {mode, key, std::int64_t{limit}})
                                          : s.query(topQuery(true), {mode, key, country, std::int64_t{limit}});
        entries.reserve(rows.size());
        for (const DbRow& row : rows) {
            entries.push_back({toInt(row[0]), row[1].value_or(""), toInt(row[2]),
                               {row[3].value_or(""), row[4].value_or(""), row[5].value_or(""), row[6].value_or("")}});
        }
    });
    cache_.store(cacheKey, entries);
    return entries;
}

std::optional<std::int64_t> GameStore::rank(std::int64_t playerId, const std::string& mode, Period period,
                                            const std::string& country) {
    std::optional<std::int64_t> position;
    const std::int64_t key = periodKey(period);
    // Players in higher coarse ranges, then in higher fine ranges of the player's coarse range,
    // come from the counts; only the player's own fine range is walked in the index, so the
    // cost grows neither with the rank nor with the spread of the scores. One statement, so
    // that the counts and the player's own score are read from one state.
    const std::string fine = std::to_string(RankCounts::fineWidth);
    const std::string coarse = std::to_string(RankCounts::coarseWidth);
    const std::string perCoarse = std::to_string(RankCounts::coarseWidth / RankCounts::fineWidth);
    const std::string board = country.empty() ? "''" : "$4";
    const std::string sameCountry = country.empty() ? "" : " AND s.country = $4";
    const std::string counts =
        "SELECT COALESCE(SUM(players), 0) FROM score_buckets b WHERE b.mode = $1 AND b.period = $2 AND b.board = " + board;
    const std::string sql =
        "WITH m AS (SELECT score, achieved_at, country FROM scores WHERE mode = $1 AND period = $2 AND player_id = $3) "
        "SELECT m.country, (" + counts + " AND b.level = 1 AND b.bucket > m.score / " + coarse + ") + (" + counts +
        " AND b.level = 0 AND b.bucket > m.score / " + fine + " AND b.bucket < (m.score / " + coarse + " + 1) * " +
        perCoarse + ") + (SELECT COUNT(*) FROM scores s WHERE s.mode = $1 AND s.period = $2 AND s.score > m.score "
        "AND s.score < (m.score / " + fine + " + 1) * " + fine + sameCountry +
        ") + (SELECT COUNT(*) FROM scores s WHERE s.mode = $1 AND s.period = $2 AND s.score = m.score" + sameCountry +
        " AND (s.achieved_at < m.achieved_at OR (s.achieved_at = m.achieved_at AND s.player_id < $3))) FROM m";
    db_.transact(Access::Read, [&](DbSession& s) {
        const auto rows = country.empty() ? s.query(sql, {mode, key, playerId})
                                          : s.query(sql, {mode, key, playerId, country});
        if (!rows.empty() && (country.empty() || rows.front()[0].value_or("") == country)) {
            position = toInt(rows.front()[1]) + 1;
        }
    });
    return position;
}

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

bool GameStore::healthy() {
    try {
        db_.transact(Access::Read, [](DbSession& s) { s.query("SELECT 1"); });
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace server
