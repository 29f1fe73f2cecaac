// The game's SQL, written once for both back ends; every value is a bound parameter.
#include "server/storage/GameStore.hpp"

#include "server/storage/ProgressCeiling.hpp"
#include "server/storage/RankCounts.hpp"

#include <boost/asio/post.hpp>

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
    : db_(database), clock_(clock), cache_(boardCacheTtl), players_(boardCacheTtl, 200000), ranks_(boardCacheTtl, 200000) {
    if (appendsDeltas()) {
        folder_ = std::thread([this] { foldDeltas(); });
    }
}

GameStore::~GameStore() {
    {
        const std::lock_guard lock(folderMutex_);
        stopping_ = true;
    }
    folderWake_.notify_all();
    if (folder_.joinable()) {
        folder_.join();
    }
}

namespace {
thread_local bool cacheOnly = false;
}

GameStore::CacheOnly::CacheOnly() { cacheOnly = true; }

GameStore::CacheOnly::~CacheOnly() { cacheOnly = false; }

void GameStore::transact(Database::Access access, const std::function<void(DbSession&)>& work) {
    if (cacheOnly) {
        throw NeedsDatabase();
    }
    if (access == Access::Write && writeObserver_) {
        const auto started = std::chrono::steady_clock::now();
        db_.transact(access, work);
        writeObserver_(std::chrono::steady_clock::now() - started);
        return;
    }
    db_.transact(access, work);
}

void GameStore::forgetPlayer(std::int64_t playerId) {
    players_.eraseIf([playerId](const std::string&, const Player& player) { return player.id == playerId; });
}

// Also on SQLite: one appended row set per write is cheaper for its single writer than
// updating each count row, and the fold merges the deltas of many writes into one update.
bool GameStore::appendsDeltas() const { return true; }

void GameStore::foldDeltas() {
    std::unique_lock lock(folderMutex_);
    while (!folderWake_.wait_for(lock, foldEvery, [this] { return stopping_; })) {
        lock.unlock();
        try {
            fold(false);
        } catch (const DbError&) {
            // The database is away for a moment; the deltas wait for the next round.
        }
        lock.lock();
    }
}

std::int64_t GameStore::foldNow() { return fold(true); }

std::int64_t GameStore::fold(bool waitForOtherFolder) {
    std::int64_t folded = 0;
    if (!appendsDeltas()) {
        return folded;
    }
    transact(Access::Write, [&](DbSession& s) {
        if (db_.dialect() == Dialect::Sqlite) {
            folded = RankCounts::fold(s, Dialect::Sqlite);
            return;
        }
        // One folder at a time across every server on the database. The background round skips
        // when another is folding; a caller of foldNow waits, so that it returns only once the
        // deltas appended before it are folded, rather than while another folder still holds them.
        if (waitForOtherFolder) {
            s.query("SELECT pg_advisory_xact_lock(727165)");
        } else {
            const auto mine = s.query("SELECT pg_try_advisory_xact_lock(727165)");
            if (mine.empty() || mine.front()[0].value_or("f") != "t") {
                return;
            }
        }
        folded = RankCounts::fold(s, Dialect::Postgres);
    });
    return folded;
}

std::atomic<std::uint64_t>& GameStore::rankGeneration(const std::string& mode) {
    return rankGenerations_[std::hash<std::string>{}(mode) % rankGenerations_.size()];
}

std::int64_t GameStore::periodKey(Period period) const {
    return period == Period::Total ? 0 : Clock::weekStart(clock_.now());
}

Player GameStore::createPlayer(const std::string& name, const std::string& tokenHash, const Location& location) {
    Player player;
    transact(Access::Write, [&](DbSession& s) {
        const auto rows = s.query(
            "INSERT INTO players (name, continent, country, city, timezone, created_at, tokens_issued) "
            "VALUES ($1, $2, $3, $4, $5, $6, 1) RETURNING id",
            {name, location.continent, location.country, location.city, location.timezone, clock_.now()});
        player.id = toInt(rows.at(0).at(0));
        s.query("INSERT INTO tokens (hash, player_id, created_at, issued) VALUES ($1, $2, $3, 1)",
                {tokenHash, player.id, clock_.now()});
    });
    player.name = name;
    player.location = location;
    return player;
}

std::optional<Player> GameStore::playerByToken(const std::string& tokenHash) {
    if (auto cached = players_.find(tokenHash)) {
        return cached;
    }
    std::optional<Player> player;
    transact(Access::Read, [&](DbSession& s) {
        player = onePlayer(s.query(std::string("SELECT ") + playerColumns +
                                       " FROM tokens t JOIN players p ON p.id = t.player_id WHERE t.hash = $1 "
                                       "AND NOT EXISTS (SELECT 1 FROM bans b WHERE b.player_id = p.id)",
                                   {tokenHash}));
    });
    if (player) {
        players_.store(tokenHash, *player);
    }
    return player;
}

std::optional<Player> GameStore::playerById(std::int64_t id) {
    std::optional<Player> player;
    transact(Access::Read, [&](DbSession& s) {
        player = onePlayer(s.query(std::string("SELECT ") + playerColumns + " FROM players p WHERE p.id = $1", {id}));
    });
    return player;
}

void GameStore::addToken(std::int64_t playerId, const std::string& tokenHash, int keep) {
    transact(Access::Write, [&](DbSession& s) {
        // The player's own counter numbers its tokens: many may be issued within one second, and
        // on PostgreSQL the row lock of the raise makes sign-ins of one account take turns.
        const auto counted = s.query("UPDATE players SET tokens_issued = tokens_issued + 1 WHERE id = $1 "
                                     "RETURNING tokens_issued",
                                     {playerId});
        const std::int64_t issued = toInt(counted.at(0).at(0));
        s.query("INSERT INTO tokens (hash, player_id, created_at, issued) VALUES ($1, $2, $3, $4)",
                {tokenHash, playerId, clock_.now(), issued});
        s.query("DELETE FROM tokens WHERE player_id = $1 AND issued <= $2", {playerId, issued - keep});
    });
    // Revoked tokens must stop working at once, here at least.
    players_.clear();
}

std::optional<std::int64_t> GameStore::playerByPlatform(const std::string& platform, const std::string& platformId) {
    std::optional<std::int64_t> id;
    transact(Access::Read, [&](DbSession& s) {
        const auto rows = s.query("SELECT player_id FROM platform_links WHERE platform = $1 AND platform_id = $2",
                                  {platform, platformId});
        if (!rows.empty()) {
            id = toInt(rows.front()[0]);
        }
    });
    return id;
}

bool GameStore::linkPlatform(const std::string& platform, const std::string& platformId, std::int64_t playerId,
                             std::optional<std::int64_t> seenOwner) {
    bool linked = false;
    transact(Access::Write, [&](DbSession& s) {
        if (seenOwner) {
            linked = !s.query("UPDATE platform_links SET player_id = $3 WHERE platform = $1 AND platform_id = $2 "
                              "AND player_id = $4 RETURNING player_id",
                              {platform, platformId, playerId, *seenOwner})
                          .empty();
        } else {
            linked = !s.query("INSERT INTO platform_links (platform, platform_id, player_id) VALUES ($1, $2, $3) "
                              "ON CONFLICT (platform, platform_id) DO NOTHING RETURNING player_id",
                              {platform, platformId, playerId})
                          .empty();
        }
    });
    return linked;
}

void GameStore::setName(std::int64_t playerId, const std::string& name) {
    transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET name = $1 WHERE id = $2", {name, playerId});
    });
    forgetPlayer(playerId);
    cache_.clear();
}

void GameStore::setPushId(std::int64_t playerId, const std::string& pushId) {
    transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE players SET push_id = $1 WHERE id = $2", {pushId, playerId});
    });
    forgetPlayer(playerId);
}

void GameStore::setLocation(std::int64_t playerId, const Location& location) {
    transact(Access::Write, [&](DbSession& s) {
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
        changes.apply(s, appendsDeltas());
    });
    forgetPlayer(playerId);
    ranks_.clear();
    cache_.clear();
}

struct GameStore::ScoreWrite {
    std::int64_t playerId = 0;
    std::string mode;
    std::int64_t score = 0;
    std::int64_t now = 0;
    std::int64_t week = 0;
    bool raised = false;
};

namespace {

// Taken before any score row, as setLocation takes the player row first too: a first score is
// then inserted either before a move (and moved with the others) or after it (with the new
// country), and the two never wait on each other in a circle.
const std::string lockPlayerSql = "SELECT 1 FROM players WHERE id = $1 FOR SHARE";

// What both submit statements start with: the stored rows of both periods locked, the lower
// ones raised, the missing ones inserted.
const std::string periodsCte =
    "WITH old AS (SELECT period, score, country FROM scores WHERE mode = $1 AND player_id = $2 "
    "AND period IN (0, $3) ORDER BY period FOR UPDATE), "
    "up AS (UPDATE scores s SET score = $4, achieved_at = $5 FROM old WHERE s.mode = $1 AND "
    "s.player_id = $2 AND s.period = old.period AND old.score < $4 RETURNING s.period), "
    "ins AS (INSERT INTO scores (mode, period, player_id, score, achieved_at, country) "
    "SELECT $1, x.period, p.id, $4, $5, p.country FROM players p "
    "CROSS JOIN (VALUES (CAST(0 AS BIGINT)), (CAST($3 AS BIGINT))) x(period) WHERE p.id = $2 AND "
    "NOT EXISTS (SELECT 1 FROM old WHERE old.period = x.period) "
    "ON CONFLICT (mode, period, player_id) DO NOTHING RETURNING period, country)";

// Both periods in one round trip: lock what is stored (in period order, as every submit does,
// so two of one player never deadlock), raise what is lower, insert what is missing. A period
// that another submit of this player inserted meanwhile comes back with none of the three.
const std::string bothPeriodsSql =
    periodsCte + " "
    "SELECT 'kept', period, score, country FROM old WHERE period NOT IN (SELECT period FROM up) "
    "UNION ALL SELECT 'raised', old.period, old.score, old.country FROM old JOIN up ON up.period = old.period "
    "UNION ALL SELECT 'new', period, NULL, country FROM ins";

// The same with the range counts' deltas appended in the statement itself (as RankCounts
// collects them: the old score's ranges lose the player, the new score's gain it, on the world
// board and the country's), so the submit goes out with its BEGIN and COMMIT in one round trip.
const std::string bothPeriodsAndCountsSql =
    periodsCte + ", "
    "outcome AS (SELECT 'kept' AS kind, period, score, country FROM old WHERE period NOT IN (SELECT period FROM up) "
    "UNION ALL SELECT 'raised', old.period, old.score, old.country FROM old JOIN up ON up.period = old.period "
    "UNION ALL SELECT 'new', period, CAST(NULL AS BIGINT), country FROM ins), "
    "changes AS (SELECT period, country, score, -1 AS delta FROM outcome WHERE kind = 'raised' "
    "UNION ALL SELECT period, country, CAST($4 AS BIGINT), 1 FROM outcome WHERE kind <> 'kept'), "
    "deltas AS (SELECT c.period, b.board, l.level, "
    "CASE WHEN l.level = 0 THEN c.score / " + std::to_string(RankCounts::fineWidth) + " ELSE c.score / " +
    std::to_string(RankCounts::coarseWidth) + " END AS bucket, SUM(c.delta) AS players "
    "FROM changes c CROSS JOIN (VALUES (0), (1)) l(level) "
    "CROSS JOIN LATERAL (SELECT '' AS board UNION ALL SELECT c.country WHERE c.country <> '') b "
    "GROUP BY 1, 2, 3, 4 HAVING SUM(c.delta) <> 0), "
    "added AS (INSERT INTO score_bucket_deltas (mode, period, board, level, bucket, players) "
    "SELECT $1, period, board, level, bucket, players FROM deltas) "
    "SELECT kind, period, score, country FROM outcome";

} // namespace

GameStore::ScoreWrite GameStore::scoreWrite(std::int64_t playerId, const std::string& mode, std::int64_t score) const {
    const std::int64_t now = clock_.now();
    return {playerId, mode, score, now, Clock::weekStart(now), false};
}

void GameStore::writePeriod(DbSession& s, ScoreWrite& w, RankCounts& changes, std::int64_t period) const {
    // The stored row is locked before it is compared, so concurrent submits of one player are
    // applied one after the other and a lower score never wins.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto stored = s.query("SELECT score, country FROM scores WHERE mode = $1 AND period = $2 AND "
                                    "player_id = $3" + std::string(lockClause()),
                                    {w.mode, period, w.playerId});
        if (!stored.empty()) {
            const std::int64_t old = toInt(stored.front()[0]);
            if (w.score > old) {
                s.query("UPDATE scores SET score = $1, achieved_at = $2 WHERE mode = $3 AND period = $4 AND "
                        "player_id = $5",
                        {w.score, w.now, w.mode, period, w.playerId});
                const std::string country = stored.front()[1].value_or("");
                changes.add(w.mode, period, country, old, -1, true);
                changes.add(w.mode, period, country, w.score, +1, true);
                w.raised = true;
            }
            return;
        }
        const auto inserted = s.query(
            "INSERT INTO scores (mode, period, player_id, score, achieved_at, country) "
            "SELECT CAST($1 AS TEXT), CAST($2 AS BIGINT), id, CAST($4 AS BIGINT), CAST($5 AS BIGINT), country "
            "FROM players WHERE id = $3 ON CONFLICT (mode, period, player_id) DO NOTHING RETURNING country",
            {w.mode, period, w.playerId, w.score, w.now});
        if (!inserted.empty()) {
            changes.add(w.mode, period, inserted.front()[0].value_or(""), w.score, +1, true);
            w.raised = true;
            return;
        }
        // Another submit of this player created the row first; compare against it.
    }
}

void GameStore::writeStepwise(DbSession& s, ScoreWrite& w) const {
    w.raised = false;
    RankCounts changes;
    writePeriod(s, w, changes, 0);
    writePeriod(s, w, changes, w.week);
    changes.apply(s, appendsDeltas());
}

void GameStore::readOutcome(const std::vector<DbRow>& rows, ScoreWrite& w, RankCounts& changes, bool seen[2]) {
    for (const DbRow& row : rows) {
        const std::int64_t period = toInt(row[1]);
        const std::string kind = row[0].value_or("");
        const std::string country = row[3].value_or("");
        seen[period == 0 ? 0 : 1] = true;
        if (kind == "raised") {
            changes.add(w.mode, period, country, toInt(row[2]), -1, true);
            changes.add(w.mode, period, country, w.score, +1, true);
            w.raised = true;
        } else if (kind == "new") {
            changes.add(w.mode, period, country, w.score, +1, true);
            w.raised = true;
        }
    }
}

void GameStore::scoreWritten(const ScoreWrite& w) {
    if (w.raised) {
        cache_.scoreRaised(w.mode, w.score);
        rankGeneration(w.mode).fetch_add(1);
    }
}

void GameStore::submitScore(std::int64_t playerId, const std::string& mode, std::int64_t score) {
    ScoreWrite w = scoreWrite(playerId, mode, score);
    transact(Access::Write, [&](DbSession& s) {
        if (db_.dialect() == Dialect::Sqlite) {
            writeStepwise(s, w);
            return;
        }
        w.raised = false;
        RankCounts changes;
        // Queued, the lock goes out with the statement below (and the BEGIN) in one round trip.
        s.queue(lockPlayerSql, {w.playerId});
        bool seen[2] = {false, false};
        readOutcome(s.query(bothPeriodsSql, {w.mode, w.playerId, w.week, w.score, w.now}), w, changes, seen);
        if (!seen[0]) {
            writePeriod(s, w, changes, 0);
        }
        if (!seen[1]) {
            writePeriod(s, w, changes, w.week);
        }
        changes.apply(s, appendsDeltas());
    });
    scoreWritten(w);
}

void GameStore::submitScoreLater(const boost::asio::any_io_executor& loop, std::int64_t playerId,
                                 const std::string& mode, std::int64_t score, Database::Done done) {
    auto w = std::make_shared<ScoreWrite>(scoreWrite(playerId, mode, score));
    const auto started = std::chrono::steady_clock::now();
    Database::Done told = [this, w, started, done = std::move(done)](std::exception_ptr failure) {
        if (!failure) {
            scoreWritten(*w);
        }
        if (writeObserver_) {
            writeObserver_(std::chrono::steady_clock::now() - started);
        }
        done(failure);
    };
    if (db_.dialect() == Dialect::Sqlite) {
        // The single writer only wakes the loop: the reply is made there, not on the writer's time.
        db_.writeLater([this, w](DbSession& s) { writeStepwise(s, *w); },
                       [loop, told = std::move(told)](std::exception_ptr failure) mutable {
                           boost::asio::post(loop, [told = std::move(told), failure] { told(failure); });
                       });
        return;
    }
    DbRound first{{{lockPlayerSql, {w->playerId}}, {bothPeriodsAndCountsSql, {w->mode, w->playerId, w->week, w->score, w->now}}},
                  true};
    db_.writeInRounds(
        loop, std::move(first),
        [w](const std::vector<std::vector<DbRow>>& results) {
            w->raised = false;
            if (results.at(0).empty()) {
                return DbRound{}; // no such player: nothing was kept, as on the blocking way
            }
            RankCounts counted; // by the statement already
            bool seen[2] = {false, false};
            readOutcome(results.at(1), *w, counted, seen);
            if (!seen[0] || !seen[1]) {
                // Another submit of this player inserted the row this one missed; the write run
                // again finds it, and what this one committed stays as true as it was.
                throw DbRetry("a first score of this player was written at the same moment");
            }
            return DbRound{};
        },
        std::move(told));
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
    return topBoard(mode, period, country, limit)->entries;
}

BoardCache::List GameStore::topBoard(const std::string& mode, Period period, const std::string& country, int limit) {
    const std::int64_t key = periodKey(period);
    const BoardCache::Key cacheKey{mode, key, country, limit};
    if (auto cached = cache_.find(cacheKey)) {
        return cached;
    }
    auto board = std::make_shared<ReadyBoard>();
    transact(Access::Read, [&](DbSession& s) {
        const auto rows = country.empty() ? s.query(topQuery(false), {mode, key, std::int64_t{limit}})
                                          : s.query(topQuery(true), {mode, key, country, std::int64_t{limit}});
        board->entries.reserve(rows.size());
        for (const DbRow& row : rows) {
            board->entries.push_back({toInt(row[0]), row[1].value_or(""), toInt(row[2]),
                                      {row[3].value_or(""), row[4].value_or(""), row[5].value_or(""), row[6].value_or("")}});
        }
    });
    cache_.store(cacheKey, board);
    return board;
}

std::optional<std::int64_t> GameStore::rank(std::int64_t playerId, const std::string& mode, Period period,
                                            const std::string& country) {
    const std::optional<BoardStanding> found = standing(playerId, mode, period, country);
    if (!found) {
        return std::nullopt;
    }
    return found->position;
}

std::optional<BoardStanding> GameStore::standing(std::int64_t playerId, const std::string& mode, Period period,
                                                 const std::string& country) {
    const std::int64_t key = periodKey(period);
    const RankKey cacheKey{playerId, mode, key, country};
    // Read before the database, so that a raise committed meanwhile makes this read stale too.
    const std::uint64_t generation = rankGeneration(mode).load();
    if (const auto cached = ranks_.find(cacheKey); cached && cached->generation == generation) {
        return cached->standing;
    }
    std::optional<BoardStanding> position;
    // Players in higher coarse ranges, then in higher fine ranges of the player's coarse range,
    // come from the counts; only the player's own fine range is walked in the index, so the
    // cost grows neither with the rank nor with the spread of the scores. One statement, so
    // that the counts and the player's own score are read from one state.
    const std::string fine = std::to_string(RankCounts::fineWidth);
    const std::string coarse = std::to_string(RankCounts::coarseWidth);
    const std::string perCoarse = std::to_string(RankCounts::coarseWidth / RankCounts::fineWidth);
    const std::string board = country.empty() ? "''" : "$4";
    const std::string sameCountry = country.empty() ? "" : " AND s.country = $4";
    // Counts are the folded ones plus the deltas not yet folded (none on SQLite).
    const auto countsIn = [&](const std::string& table, const std::string& range) {
        return "(SELECT COALESCE(SUM(players), 0) FROM " + table + " b WHERE b.mode = $1 AND b.period = $2 AND b.board = " +
               board + range + ")";
    };
    const auto counts = [&](const std::string& range) {
        return "(" + countsIn("score_buckets", range) + " + " + countsIn("score_bucket_deltas", range) + ")";
    };
    const std::string sql =
        "WITH m AS (SELECT score, achieved_at, country FROM scores WHERE mode = $1 AND period = $2 AND player_id = $3) "
        "SELECT m.country, m.score, " + counts(" AND b.level = 1 AND b.bucket > m.score / " + coarse) + " + " +
        counts(" AND b.level = 0 AND b.bucket > m.score / " + fine + " AND b.bucket < (m.score / " + coarse + " + 1) * " +
               perCoarse) + " + (SELECT COUNT(*) FROM scores s WHERE s.mode = $1 AND s.period = $2 AND s.score > m.score "
        "AND s.score < (m.score / " + fine + " + 1) * " + fine + sameCountry +
        ") + (SELECT COUNT(*) FROM scores s WHERE s.mode = $1 AND s.period = $2 AND s.score = m.score" + sameCountry +
        " AND (s.achieved_at < m.achieved_at OR (s.achieved_at = m.achieved_at AND s.player_id < $3))) FROM m";
    transact(Access::Read, [&](DbSession& s) {
        const auto rows = country.empty() ? s.query(sql, {mode, key, playerId})
                                          : s.query(sql, {mode, key, playerId, country});
        if (!rows.empty() && (country.empty() || rows.front()[0].value_or("") == country)) {
            position = BoardStanding{toInt(rows.front()[2]) + 1, toInt(rows.front()[1])};
        }
    });
    ranks_.store(cacheKey, {generation, position});
    return position;
}

std::string GameStore::progress(std::int64_t playerId) {
    std::string text;
    transact(Access::Read, [&](DbSession& s) {
        const auto rows = s.query("SELECT progress FROM players WHERE id = $1", {playerId});
        if (!rows.empty()) {
            text = rows.front()[0].value_or("");
        }
    });
    return text;
}

void GameStore::setProgress(std::int64_t playerId, const std::string& progress) {
    transact(Access::Write, [&](DbSession& s) {
        // The player's row is locked first, as a ticket's issue locks it, so a ticket issued
        // at the same moment either starts from this progress or is raised by it here.
        s.query("UPDATE players SET progress = $1 WHERE id = $2", {progress, playerId});
        const std::int64_t now = clock_.now();
        // An account's outstanding tickets share a few ceilings, often one.
        for (const DbRow& row : s.query("SELECT DISTINCT progress_ceiling FROM run_tickets WHERE player_id = $1 AND "
                                        "state = 'issued' AND expires_at >= $2",
                                        {playerId, now})) {
            const std::string held = row[0].value_or("");
            const std::string raised = ProgressCeiling::raised(held, progress);
            if (raised != held) {
                s.query("UPDATE run_tickets SET progress_ceiling = $4 WHERE player_id = $1 AND state = 'issued' AND "
                        "expires_at >= $2 AND progress_ceiling = $3",
                        {playerId, now, held, raised});
            }
        }
    });
}

void GameStore::purgeWeeksBefore(int weeks, int rowsPerTransaction) {
    const std::int64_t oldest = Clock::weekStart(clock_.now()) - std::int64_t{weeks} * 7 * 86400;
    std::vector<std::pair<std::string, std::int64_t>> boards; // mode and period of each old week
    transact(Access::Read, [&](DbSession& s) {
        for (const DbRow& row : s.query("SELECT DISTINCT mode, period FROM score_buckets WHERE period <> 0 AND period < $1 "
                                        "UNION SELECT DISTINCT mode, period FROM scores WHERE period <> 0 AND period < $1",
                                        {oldest})) {
            boards.emplace_back(row[0].value_or(""), toInt(row[1]));
        }
    });
    // A week of a busy game holds many rows: each transaction deletes a bounded batch, so the
    // purge never holds the writer (SQLite) or a long lock (PostgreSQL) for the whole week. Rows
    // are found by the tables' leading key columns, so a batch walks no rows it keeps.
    const std::int64_t batch = std::max(1, rowsPerTransaction);
    // The pending deltas go before the counts they fold into: a fold running between the two
    // would otherwise write the purged week's counts back.
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"score_bucket_deltas", "(id)"},
        {"score_buckets", "(mode, period, board, level, bucket)"},
        {"scores", "(mode, period, player_id)"},
    };
    // Named copies, not structured bindings: clang before 16 does not let a lambda capture those.
    for (const auto& board : boards) {
        const std::string& mode = board.first;
        const std::int64_t period = board.second;
        for (const auto& [table, key] : tables) {
            const std::string columns = key.substr(1, key.size() - 2);
            const std::string sql = "DELETE FROM " + table + " WHERE " + key + " IN (SELECT " + columns + " FROM " +
                                    table + " WHERE mode = $1 AND period = $2 LIMIT $3) RETURNING 1";
            for (std::int64_t deleted = batch; deleted == batch;) {
                transact(Access::Write, [&](DbSession& s) {
                    deleted = static_cast<std::int64_t>(s.query(sql, {mode, period, batch}).size());
                });
            }
        }
    }
    ranks_.clear();
    cache_.clear();
}

void GameStore::addTicket(const std::string& id, std::int64_t playerId, const std::string& seed, std::int64_t expiresAt,
                          int keep) {
    transact(Access::Write, [&](DbSession& s) {
        const auto held = s.query(std::string("SELECT progress FROM players WHERE id = $1") + lockClause(), {playerId});
        const std::string progress = held.empty() ? "" : held.front()[0].value_or("");
        s.query("INSERT INTO run_tickets (id, player_id, seed, expires_at, issued_order, progress_ceiling) SELECT "
                "CAST($1 AS TEXT), CAST($2 AS BIGINT), CAST($3 AS TEXT), CAST($4 AS BIGINT), "
                "COALESCE(MAX(issued_order), 0) + 1, CAST($5 AS TEXT) FROM run_tickets WHERE player_id = $2",
                {id, playerId, seed, expiresAt, progress});
        s.query("UPDATE run_tickets SET state = 'revoked' WHERE player_id = $1 AND state = 'issued' AND id <> $2 AND "
                "id NOT IN (SELECT id FROM run_tickets WHERE player_id = $1 AND state = 'issued' AND id <> $2 "
                "ORDER BY issued_order DESC, id LIMIT $3)",
                {playerId, id, std::int64_t{keep - 1}});
    });
}

GameStore::Claim GameStore::claimTicket(const std::string& id, std::int64_t playerId, const std::string& mode,
                                        std::int64_t score, const std::string& record, const QueueLimits& limits) {
    Claim claim = Claim::Unknown;
    transact(Access::Write, [&](DbSession& s) {
        const auto ticket = s.query("SELECT state FROM run_tickets WHERE id = $1 AND player_id = $2", {id, playerId});
        const std::string state = ticket.empty() ? "" : ticket.front()[0].value_or("");
        if (state != "issued") {
            claim = ticket.empty() ? Claim::Unknown : state == "revoked" ? Claim::Revoked : Claim::AlreadyUsed;
            return;
        }
        if (toInt(s.query("SELECT COUNT(*) FROM run_tickets WHERE player_id = $1 AND state = 'queued'", {playerId})
                      .front()[0]) >= limits.perAccount) {
            claim = Claim::AccountFull;
            return;
        }
        if (toInt(s.query("SELECT COUNT(*) FROM run_tickets WHERE state = 'queued'").front()[0]) >= limits.total) {
            claim = Claim::QueueFull;
            return;
        }
        const auto claimed = s.query("UPDATE run_tickets SET state = 'queued', mode = $3, score = $4, used_at = $5, "
                                     "record = $6, lease_owner = '', lease_until = 0 "
                                     "WHERE id = $1 AND player_id = $2 AND state = 'issued' RETURNING id",
                                     {id, playerId, mode, score, clock_.now(), record});
        claim = claimed.empty() ? Claim::AlreadyUsed : Claim::Claimed;
    });
    return claim;
}

std::optional<QueuedRun> GameStore::leaseRun(const std::string& owner, std::int64_t seconds) {
    // The choice is read first, so an idle worker's look costs the single SQLite writer
    // nothing; another server may lease the chosen record before the write, then the next one
    // is chosen.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::int64_t now = clock_.now();
        std::optional<QueuedRun> chosen;
        transact(Access::Read, [&](DbSession& s) {
            chosen.reset();
            // Accounts take turns: the one whose last record was leased longest ago (or never)
            // goes first, with its oldest waiting record.
            const auto rows = s.query(
                "SELECT r.id, r.player_id, r.seed, r.mode, r.score, r.record, r.progress_ceiling FROM run_tickets r "
                "WHERE r.state = 'queued' AND r.record <> '' AND r.lease_until <= $1 ORDER BY "
                "(SELECT MAX(o.lease_order) FROM run_tickets o WHERE o.player_id = r.player_id), r.used_at, r.id LIMIT 1",
                {now});
            if (!rows.empty()) {
                const DbRow& row = rows.front();
                chosen = QueuedRun{row[0].value_or(""), toInt(row[1]), row[2].value_or(""), row[3].value_or(""),
                                   toInt(row[4]), row[5].value_or(""), row[6].value_or("")};
            }
        });
        if (!chosen) return std::nullopt;
        bool taken = false;
        transact(Access::Write, [&](DbSession& s) {
            taken = !s.query("UPDATE run_tickets SET lease_owner = $2, lease_until = $3, lease_order = (SELECT "
                             "COALESCE(MAX(lease_order), 0) + 1 FROM run_tickets) WHERE id = $1 AND state = 'queued' "
                             "AND lease_until <= $4 RETURNING id",
                             {chosen->ticketId, owner, now + seconds, now})
                         .empty();
        });
        if (taken) return chosen;
    }
    return std::nullopt;
}

std::optional<std::int64_t> GameStore::settleLeasedRun(const std::string& id, const std::string& owner, bool verified,
                                                       const std::string& reason, std::int64_t eventCollected) {
    std::optional<std::int64_t> eventCount;
    transact(Access::Write, [&](DbSession& s) {
        eventCount.reset();
        const auto settled = s.query("UPDATE run_tickets SET state = $3, reason = $4, record = '', lease_until = 0 "
                                     "WHERE id = $1 AND lease_owner = $2 AND state = 'queued' RETURNING player_id",
                                     {id, owner, std::string(verified ? "verified" : "rejected"), reason});
        if (settled.empty()) {
            return;
        }
        const std::int64_t playerId = toInt(settled.front()[0]);
        if (!verified) {
            eventCount = 0;
            return;
        }
        s.query("UPDATE players SET verified_event = verified_event + $2 WHERE id = $1", {playerId, eventCollected});
        eventCount = toInt(s.query("SELECT verified_event FROM players WHERE id = $1", {playerId}).front()[0]);
    });
    return eventCount;
}

void GameStore::settleTicket(const std::string& id, bool verified, const std::string& reason) {
    transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE run_tickets SET state = $2, reason = $3, record = '' WHERE id = $1",
                {id, std::string(verified ? "verified" : "rejected"), reason});
    });
}

std::vector<QueuedRun> GameStore::runsWithoutRecord() {
    std::vector<QueuedRun> runs;
    transact(Access::Read, [&](DbSession& s) {
        for (const DbRow& row : s.query("SELECT id, player_id, seed, mode, score FROM run_tickets WHERE state = 'queued' "
                                        "AND record = '' ORDER BY used_at, id")) {
            runs.push_back({row[0].value_or(""), toInt(row[1]), row[2].value_or(""), row[3].value_or(""), toInt(row[4]), "", ""});
        }
    });
    return runs;
}

void GameStore::keepRecord(const std::string& id, const std::string& record) {
    transact(Access::Write, [&](DbSession& s) {
        s.query("UPDATE run_tickets SET record = $2 WHERE id = $1 AND state = 'queued'", {id, record});
    });
}

std::int64_t GameStore::waitingRuns() {
    std::int64_t count = 0;
    transact(Access::Read, [&](DbSession& s) {
        count = toInt(s.query("SELECT COUNT(*) FROM run_tickets WHERE state = 'queued'").front()[0]);
    });
    return count;
}

void GameStore::purgeTicketsExpiredFor(std::int64_t seconds) {
    transact(Access::Write, [&](DbSession& s) {
        s.query("DELETE FROM run_tickets WHERE expires_at < $1 AND state <> 'queued'", {clock_.now() - seconds});
    });
}

bool GameStore::healthy() {
    try {
        transact(Access::Read, [](DbSession& s) { s.query("SELECT 1"); });
        return true;
    } catch (const DbError&) {
        return false;
    }
}

std::vector<std::int64_t> GameStore::playersNamed(const std::string& name) {
    std::vector<std::int64_t> ids;
    transact(Access::Read, [&](DbSession& s) {
        for (const DbRow& row : s.query("SELECT id FROM players WHERE name = $1 ORDER BY id LIMIT 100", {name})) {
            ids.push_back(toInt(row[0]));
        }
    });
    return ids;
}

std::optional<PlayerReport> GameStore::report(std::int64_t playerId) {
    std::optional<PlayerReport> report;
    // Several reads, so one transaction keeps them consistent with each other.
    transact(Access::Write, [&](DbSession& s) {
        report.reset();
        const auto rows = s.query(std::string("SELECT ") + playerColumns + ", p.created_at FROM players p WHERE p.id = $1",
                                  {playerId});
        if (rows.empty()) {
            return;
        }
        PlayerReport r;
        r.player = playerFrom(rows.front());
        r.createdAt = toInt(rows.front()[8]);
        r.tokens = toInt(s.query("SELECT COUNT(*) FROM tokens WHERE player_id = $1", {playerId}).at(0).at(0));
        for (const DbRow& row : s.query("SELECT platform, platform_id FROM platform_links WHERE player_id = $1 "
                                        "ORDER BY platform, platform_id",
                                        {playerId})) {
            r.links.push_back({row[0].value_or(""), row[1].value_or("")});
        }
        for (const DbRow& row : s.query("SELECT mode, period, score FROM scores WHERE player_id = $1 ORDER BY mode, period",
                                        {playerId})) {
            r.scores.push_back({row[0].value_or(""), toInt(row[1]), toInt(row[2])});
        }
        const auto ban = s.query("SELECT reason, banned_at FROM bans WHERE player_id = $1", {playerId});
        if (!ban.empty()) {
            r.banned = true;
            r.banReason = ban.front()[0].value_or("");
            r.bannedAt = toInt(ban.front()[1]);
        }
        report = std::move(r);
    });
    return report;
}

std::int64_t GameStore::removeScores(std::int64_t playerId) {
    std::int64_t removed = 0;
    std::vector<std::string> modes;
    transact(Access::Write, [&](DbSession& s) {
        RankCounts changes;
        modes.clear();
        const auto rows = s.query(std::string("SELECT mode, period, score, country FROM scores WHERE player_id = $1") +
                                      lockClause(),
                                  {playerId});
        for (const DbRow& row : rows) {
            modes.push_back(row[0].value_or(""));
            changes.add(modes.back(), toInt(row[1]), row[3].value_or(""), toInt(row[2]), -1, true);
        }
        s.query("DELETE FROM scores WHERE player_id = $1", {playerId});
        // The event board counts what verified runs collected, so the count starts again too;
        // else the next verified run would bring the removed total back.
        s.query("UPDATE players SET verified_event = 0 WHERE id = $1", {playerId});
        changes.apply(s, appendsDeltas());
        removed = static_cast<std::int64_t>(rows.size());
    });
    for (const std::string& mode : modes) {
        rankGeneration(mode).fetch_add(1);
    }
    ranks_.clear();
    cache_.clear();
    return removed;
}

std::int64_t GameStore::ban(std::int64_t playerId, const std::string& reason) {
    std::int64_t revoked = 0;
    transact(Access::Write, [&](DbSession& s) {
        s.query("INSERT INTO bans (player_id, reason, banned_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (player_id) DO UPDATE SET reason = excluded.reason",
                {playerId, reason, clock_.now()});
        s.query("INSERT INTO banned_tokens (hash, player_id, created_at, issued) "
                "SELECT hash, player_id, created_at, issued FROM tokens "
                "WHERE player_id = $1 ON CONFLICT (hash) DO NOTHING",
                {playerId});
        revoked = static_cast<std::int64_t>(
            s.query("DELETE FROM tokens WHERE player_id = $1 RETURNING hash", {playerId}).size());
    });
    forgetPlayer(playerId);
    return revoked;
}

bool GameStore::unban(std::int64_t playerId) {
    bool lifted = false;
    transact(Access::Write, [&](DbSession& s) {
        lifted = !s.query("DELETE FROM bans WHERE player_id = $1 RETURNING player_id", {playerId}).empty();
        s.query("INSERT INTO tokens (hash, player_id, created_at, issued) "
                "SELECT hash, player_id, created_at, issued FROM banned_tokens "
                "WHERE player_id = $1 ON CONFLICT (hash) DO NOTHING",
                {playerId});
        s.query("DELETE FROM banned_tokens WHERE player_id = $1", {playerId});
    });
    return lifted;
}

bool GameStore::isBanned(std::int64_t playerId) {
    bool banned = false;
    transact(Access::Read, [&](DbSession& s) {
        banned = !s.query("SELECT 1 FROM bans WHERE player_id = $1", {playerId}).empty();
    });
    return banned;
}

bool GameStore::isBannedToken(const std::string& tokenHash) {
    bool banned = false;
    transact(Access::Read, [&](DbSession& s) {
        banned = !s.query("SELECT 1 FROM bans b WHERE b.player_id IN (SELECT player_id FROM banned_tokens WHERE hash = $1 "
                          "UNION SELECT player_id FROM tokens WHERE hash = $1)",
                          {tokenHash})
                      .empty();
    });
    return banned;
}

std::vector<Rejection> GameStore::latestRejections(int limit) {
    std::vector<Rejection> rejections;
    transact(Access::Read, [&](DbSession& s) {
        for (const DbRow& row : s.query("SELECT t.id, t.player_id, p.name, t.mode, t.score, t.used_at, t.reason "
                                        "FROM run_tickets t JOIN players p ON p.id = t.player_id "
                                        "WHERE t.state = 'rejected' ORDER BY t.used_at DESC, t.id LIMIT $1",
                                        {std::int64_t{limit}})) {
            rejections.push_back({row[0].value_or(""), toInt(row[1]), row[2].value_or(""), row[3].value_or(""),
                                  toInt(row[4]), toInt(row[5]), row[6].value_or("")});
        }
    });
    return rejections;
}

} // namespace server
