// Set-based inserts per back end: a recursive counter on SQLite, generate_series on PostgreSQL.
#include "server/storage/BenchSeeder.hpp"

#include "server/storage/GameStore.hpp"

#include "server/common/Crypto.hpp"
#include "server/storage/RankCounts.hpp"

#include <array>
#include <random>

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
    const std::string country = "substr(CAST('EGSAAEMAIDTRGBUS' AS TEXT), CAST(1 + 2 * (i % 8) AS INTEGER), 2)";
    const std::string randomScore = sqlite ? "abs(random() % 1000000)" : "CAST(floor(random() * 1000000) AS BIGINT)";
    for (std::int64_t done = 0; done < players; done += batch) {
        const std::int64_t count = std::min(batch, players - done);
        database.transact(Database::Access::Write, [&](DbSession& s) {
            const auto first = s.query("SELECT COALESCE(MAX(id), 0) FROM players");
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
        s.query("DELETE FROM score_bucket_deltas");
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

namespace server {

void BenchSeeder::seedDevelopment(Database& database, std::int64_t players, std::int64_t week, std::int64_t now,
                                  std::uint32_t seed) {
    struct Place {
        const char* continent;
        const char* country;
    };
    static constexpr std::array<Place, 9> places{{{"AF", "EG"}, {"AS", "SA"}, {"AS", "AE"}, {"AF", "MA"}, {"AS", "IR"},
                                                  {"AS", "PK"}, {"AS", "TR"}, {"EU", "GB"}, {"NA", "US"}}};
    // Given names in the scripts of the countries above; one is chosen per place and mixed in.
    static constexpr std::array<const char*, 24> names{
        "محمد", "فاطمة", "عمر الفاروق", "ليلى", "يوسف", "مريم", "زهرا", "آرش", "نگار", "عائشہ", "بلال", "ثناء",
        "Elif", "Mehmet", "Zoë", "Omar", "Layla", "Sam", "Ahmad Rose", "نور Lantern", "Hana 🌙", "⭐ Yasmin",
        "Abdulrahman Al-Mansouri the Magnificent", "سلطان الفوانيس الرمضانية الكبير"};
    constexpr std::int64_t showcased = 6;
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    std::uniform_int_distribution<std::size_t> pickPlace(0, places.size() - 1);
    std::uniform_int_distribution<std::int64_t> pickScore(200, 250000);
    std::uniform_int_distribution<std::int64_t> pickEvent(0, 400);
    std::uniform_int_distribution<int> percent(0, 99);
    database.transact(Database::Access::Write, [&](DbSession& s) {
        for (std::int64_t i = 1; i <= players; ++i) {
            // The first few take the mixed, emoji and long names and the top scores, so that the
            // first screen of a board shows the names that are hardest to draw.
            const bool showcase = i <= showcased;
            const Place& place = places[pickPlace(random)];
            const std::string name =
                std::string(names[showcase ? names.size() - static_cast<std::size_t>(i) : pickName(random)]) + " " +
                std::to_string(i);
            const auto rows = s.query("INSERT INTO players (name, continent, country, created_at) VALUES ($1, $2, $3, $4) "
                                      "RETURNING id",
                                      {name, std::string(place.continent), std::string(place.country), now});
            const std::int64_t id = std::stoll(rows.at(0).at(0).value_or("0"));
            // Made-up players stand for verified runs too, so the boards are full whichever
            // kind of score the server shows.
            const auto score = [&](const std::string& mode, std::int64_t period, std::int64_t value) {
                for (const std::string& board : {mode, GameStore::verifiedBoard(mode)}) {
                    s.query("INSERT INTO scores (mode, period, player_id, score, achieved_at, country) "
                            "VALUES ($1, $2, $3, $4, $5, $6)",
                            {board, period, id, value, now, std::string(place.country)});
                }
            };
            const std::int64_t best = showcase ? 260000 - i * 1000 : pickScore(random);
            const std::int64_t event = pickEvent(random);
            score("single_player", 0, best);
            score("ramadan", 0, event);
            if (showcase || percent(random) < 70) {
                score("single_player", week, showcase ? best : best * (30 + percent(random) % 71) / 100);
                score("ramadan", week, event / 2);
            }
        }
        RankCounts::rebuild(s);
    });
}

} // namespace server
