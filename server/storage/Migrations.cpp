// The schema, one entry per version. Only the row-id column differs between the back ends.
#include "server/storage/Migrations.hpp"

#include "server/storage/RankCounts.hpp"

#include <functional>
#include <string>
#include <vector>

namespace server {

namespace {

struct Migration {
    int version;
    std::string sql; // "{id}" stands for the back end's auto-numbered key column
    // Data to derive once the schema change is in place, in the same transaction.
    std::function<void(DbSession&)> fill = {};
};

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {1, R"(
CREATE TABLE players (
  id {id},
  name TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  push_id TEXT NOT NULL DEFAULT '',
  timezone TEXT NOT NULL DEFAULT '',
  continent TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  progress TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL
);
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  created_at BIGINT NOT NULL
);
CREATE INDEX tokens_player ON tokens(player_id);
CREATE TABLE platform_links (
  platform TEXT NOT NULL,
  platform_id TEXT NOT NULL,
  player_id BIGINT NOT NULL REFERENCES players(id),
  PRIMARY KEY (platform, platform_id)
);
CREATE INDEX platform_links_player ON platform_links(player_id);
CREATE TABLE scores (
  mode TEXT NOT NULL,
  period BIGINT NOT NULL,
  player_id BIGINT NOT NULL REFERENCES players(id),
  score BIGINT NOT NULL,
  achieved_at BIGINT NOT NULL,
  country TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (mode, period, player_id)
);
CREATE INDEX scores_board ON scores(mode, period, score DESC, achieved_at, player_id);
CREATE INDEX scores_country_board ON scores(mode, period, country, score DESC, achieved_at, player_id);
CREATE INDEX scores_player ON scores(player_id);
)"},
        {2, R"(
CREATE TABLE score_buckets (
  mode TEXT NOT NULL,
  period BIGINT NOT NULL,
  board TEXT NOT NULL,
  level INTEGER NOT NULL,
  bucket BIGINT NOT NULL,
  players BIGINT NOT NULL,
  PRIMARY KEY (mode, period, board, level, bucket)
);
)", RankCounts::rebuild},
        {3, R"(
CREATE TABLE score_bucket_deltas (
  id {id},
  mode TEXT NOT NULL,
  period BIGINT NOT NULL,
  board TEXT NOT NULL,
  level INTEGER NOT NULL,
  bucket BIGINT NOT NULL,
  players BIGINT NOT NULL
);
CREATE INDEX score_bucket_deltas_range ON score_bucket_deltas(mode, period, board, level, bucket);
)"},
        // state: issued, then queued when its record arrives, then verified or rejected.
        {4, R"(
CREATE TABLE run_tickets (
  id TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  seed TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  state TEXT NOT NULL DEFAULT 'issued',
  mode TEXT NOT NULL DEFAULT '',
  score BIGINT NOT NULL DEFAULT 0,
  used_at BIGINT NOT NULL DEFAULT 0,
  reason TEXT NOT NULL DEFAULT ''
);
CREATE INDEX run_tickets_state ON run_tickets(state, expires_at);
)"},
        // A banned account's tokens wait in banned_tokens, so its devices are told why they are
        // refused and get their account back when the ban is lifted.
        {5, R"(
CREATE TABLE bans (
  player_id BIGINT PRIMARY KEY REFERENCES players(id),
  reason TEXT NOT NULL,
  banned_at BIGINT NOT NULL
);
CREATE TABLE banned_tokens (
  hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  created_at BIGINT NOT NULL
);
CREATE INDEX banned_tokens_player ON banned_tokens(player_id);
CREATE INDEX players_name ON players(name);
CREATE INDEX run_tickets_rejected ON run_tickets(state, used_at);
)"},
        // Tokens numbered per player in the order they were issued; the ones already held
        // are numbered by their time, then hash, as they were ordered before.
        {6, R"(
ALTER TABLE players ADD COLUMN tokens_issued BIGINT NOT NULL DEFAULT 0;
ALTER TABLE tokens ADD COLUMN issued BIGINT NOT NULL DEFAULT 0;
ALTER TABLE banned_tokens ADD COLUMN issued BIGINT NOT NULL DEFAULT 0;
UPDATE tokens SET issued = (SELECT COUNT(*) FROM tokens t WHERE t.player_id = tokens.player_id AND
  (t.created_at < tokens.created_at OR (t.created_at = tokens.created_at AND t.hash <= tokens.hash)));
UPDATE players SET tokens_issued = (SELECT COUNT(*) FROM tokens WHERE tokens.player_id = players.id);
)"},
        // A waiting record is kept in its row, so any server of a cluster can replay it; the
        // lease says which server has it and until when; issued_order counts an account's
        // tickets, so the oldest is known within a second, and lease_order counts leases, so
        // the account served longest ago is known. Players keep what their verified
        // runs collected for the event.
        {7, R"(
ALTER TABLE run_tickets ADD COLUMN record TEXT NOT NULL DEFAULT '';
ALTER TABLE run_tickets ADD COLUMN lease_owner TEXT NOT NULL DEFAULT '';
ALTER TABLE run_tickets ADD COLUMN lease_until BIGINT NOT NULL DEFAULT 0;
ALTER TABLE run_tickets ADD COLUMN issued_order BIGINT NOT NULL DEFAULT 0;
ALTER TABLE run_tickets ADD COLUMN lease_order BIGINT NOT NULL DEFAULT 0;
CREATE INDEX run_tickets_lease_order ON run_tickets(lease_order);
ALTER TABLE players ADD COLUMN verified_event BIGINT NOT NULL DEFAULT 0;
CREATE INDEX run_tickets_player ON run_tickets(player_id, state);
)"},
        // The most the player's progress held from a ticket's issue to its record's arrival;
        // the tickets already out start from the progress held now, as they were checked before.
        {8, R"(
ALTER TABLE run_tickets ADD COLUMN progress_ceiling TEXT NOT NULL DEFAULT '';
UPDATE run_tickets SET progress_ceiling = COALESCE((SELECT progress FROM players WHERE players.id = run_tickets.player_id), '')
  WHERE state IN ('issued', 'queued');
)"},
    };
    return list;
}

std::string forDialect(std::string sql, Dialect dialect) {
    const std::string id = dialect == Dialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                      : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    for (std::size_t at = sql.find("{id}"); at != std::string::npos; at = sql.find("{id}", at)) {
        sql.replace(at, 4, id);
    }
    return sql;
}

} // namespace

int Migrations::latest() { return migrations().back().version; }

int Migrations::apply(Database& database, int upTo) {
    database.transact(Database::Access::Write, [](DbSession& session) {
        session.script("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    });
    int reached = 0;
    for (const Migration& migration : migrations()) {
        if (migration.version > upTo) {
            break;
        }
        database.transact(Database::Access::Write, [&](DbSession& session) {
            const auto done = session.query("SELECT 1 FROM schema_migrations WHERE version = $1", {std::int64_t{migration.version}});
            if (done.empty()) {
                session.script(forDialect(migration.sql, database.dialect()));
                if (migration.fill) {
                    migration.fill(session);
                }
                // A second server migrating at the same moment fails here on the key and rolls back.
                session.query("INSERT INTO schema_migrations (version) VALUES ($1)", {std::int64_t{migration.version}});
            }
        });
        reached = migration.version;
    }
    return reached;
}

} // namespace server
