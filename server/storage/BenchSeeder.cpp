// Set-based inserts per back end: a recursive counter on SQLite, generate_series on PostgreSQL.
#include "server/storage/BenchSeeder.hpp"

#include "server/common/Crypto.hpp"
#include "server/storage/RankCounts.hpp"

namespace server {

namespace {
// seed() inserts players in transactions of at most this many, adding their scores before each
// commit, and rebuilds the rank counts once at the end. issueTokens() stores only each token's
// hash, so the returned list is the only place the tokens can be read.
constexpr std::int64_t batch = 100000;
}

void BenchSeeder::seed(Database& database, std::int64_t players, const std::string& mode, std::int64_t week,
                       std::int64_t now) {
    const bool sqlite = database.dialect() == Dialect::Sqlite;
    const std::string numbers =
        sqlite ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
               : "WITH n(i) AS (SELECT generate_series(1, CAST($1 AS BIGINT))) ";
    // Codes are cut by position: i = 1 starts at 3 and gives SA, i = 8 starts at 1 and gives EG.
    // PostgreSQL's substr needs an integer, but i is a bigint there.
    const std::string country = "substr(CAST('EGSAAEMAIDTRGBUS' AS TEXT), CAST(1 + 2 * (i % 8) AS INTEGER), 2)";
    // Scores run from 0 to 999999. On SQLite the remainder comes first, because abs() fails on the
    // smallest 64-bit integer, which random() can return.
    const std::string randomScore = sqlite ? "abs(random() % 1000000)" : "CAST(floor(random() * 1000000) AS BIGINT)";
    for (std::int64_t done = 0; done < players; done += batch) {
        const std::int64_t count = std::min(batch, players - done);
        database.transact(Database::Access::Write, [&](DbSession& s) {
            const auto first = s.query("SELECT COALESCE(MAX(id), 0) FROM players");
            // Highest id before this batch, 0 in an empty table; the score inserts pick the new
            // players by ids above it.
            const std::int64_t base = std::stoll(first.at(0).at(0).value_or("0"));
            s.query(numbers + "INSERT INTO players (name, continent, country, created_at) "
                              "SELECT 'bench ' || i, 'AS', " + country + ", $2 FROM n",
                    {count, now});
            for (const std::int64_t period : {std::int64_t{0}, week}) {
                s.query("INSERT INTO scores (mode, period, player_id, score, achieved_at, country) "
                        "SELECT $1, $2, id, " + randomScore + ", $3, country FROM players WHERE id > $4",
                        {mode, period, now, base});
            }
        });
    }
    database.transact(Database::Access::Write, [](DbSession& s) {
        // The bulk inserts bypass the counts that GameStore::rank sums.
        RankCounts::rebuild(s);
        s.script("ANALYZE");
    });
}

} // namespace server

namespace server {

std::vector<std::string> BenchSeeder::issueTokens(Database& database, std::int64_t count, std::int64_t now) {
    std::vector<std::string> tokens;
    database.transact(Database::Access::Write, [&](DbSession& s) {
        // Lowest ids first; fewer players than count yield fewer tokens.
        const auto ids = s.query("SELECT id FROM players ORDER BY id LIMIT $1", {count});
        for (const DbRow& row : ids) {
            tokens.push_back(Crypto::newToken());
            s.query("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, $3)",
                    {Crypto::sha256Hex(tokens.back()), std::stoll(row[0].value_or("0")), now});
        }
    });
    return tokens;
}

} // namespace server
