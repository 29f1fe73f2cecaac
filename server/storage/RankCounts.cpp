// Collecting, writing and rebuilding the per-range counts.
#include "server/storage/RankCounts.hpp"

#include <string>
#include <utility>
#include <vector>

namespace server {

// Turns score changes into changes of player counts and stores them. Deltas gather in memory,
// where changes to the same range merge, and apply writes them either straight into score_buckets
// or as rows of score_bucket_deltas, which fold later moves into score_buckets. Until that fold,
// the current count of a range is its stored count plus its waiting deltas. A rebuild uses no
// deltas and counts the scores afresh.
void RankCounts::add(const std::string& mode, std::int64_t period, const std::string& country, std::int64_t score,
                     int delta, bool world) {
    if (world) {
        addToBoard(mode, period, "", score, delta);
    }
    if (!country.empty()) {
        addToBoard(mode, period, country, score, delta);
    }
}

void RankCounts::addToBoard(const std::string& mode, std::int64_t period, const std::string& board,
                            std::int64_t score, int delta) {
    // Integer division picks the range on each level: a score of 70000 lands in fine range 273 and
    // coarse range 1. A best score going from 1000 to 1020 stays in fine range 3, so its -1 and +1
    // sum to 0 and apply skips the entry.
    deltas_[{mode, period, board, 0, score / fineWidth}] += delta;
    deltas_[{mode, period, board, 1, score / coarseWidth}] += delta;
}

// The deltas stay in the object afterwards, so a second call would count them twice.
void RankCounts::apply(DbSession& s, bool appendDeltas) const {
    if (appendDeltas) {
        // One statement for all rows, queued: a submit's deltas go out with its commit.
        std::string sql = "INSERT INTO score_bucket_deltas (mode, period, board, level, bucket, players) VALUES ";
        std::vector<DbValue> values;
        for (const auto& [key, delta] : deltas_) {
            if (delta == 0) {
                continue;
            }
            const auto& [mode, period, board, level, range] = key;
            const std::size_t n = values.size();
            // Each row adds six values, so the first row uses $1 to $6 and the second $7 to $12.
            // Numbering from the values, not from the loop, leaves no gap for skipped entries.
            sql += std::string(n == 0 ? "" : ", ") + "($" + std::to_string(n + 1) + ", CAST($" + std::to_string(n + 2) +
                   " AS BIGINT), $" + std::to_string(n + 3) + ", CAST($" + std::to_string(n + 4) + " AS INTEGER), CAST($" +
                   std::to_string(n + 5) + " AS BIGINT), CAST($" + std::to_string(n + 6) + " AS BIGINT))";
            values.insert(values.end(), {mode, period, board, level, range, std::int64_t{delta}});
        }
        // If every delta cancelled out, the statement would end at VALUES, which is not valid SQL.
        if (!values.empty()) {
            s.queue(sql, values);
        }
        return;
    }
    for (const auto& [key, delta] : deltas_) {
        if (delta == 0) {
            continue;
        }
        const auto& [mode, period, board, level, range] = key;
        // The delta is added to the stored count: 40 players and a delta of -1 give 39. A range
        // without a row starts at the delta itself.
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) "
                "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (mode, period, board, level, bucket) "
                "DO UPDATE SET players = score_buckets.players + excluded.players",
                {mode, period, board, level, range, std::int64_t{delta}});
    }
}

// Returns the number of delta rows moved, not the number of ranges they fell in.
std::int64_t RankCounts::fold(DbSession& s, Dialect dialect) {
    if (dialect == Dialect::Sqlite) {
        // One transaction of the single writer: nothing is appended between the two statements.
        const auto last = s.query("SELECT COALESCE(MAX(id), 0), COUNT(*) FROM score_bucket_deltas");
        const std::int64_t upTo = std::stoll(last.at(0).at(0).value_or("0"));
        // COALESCE turns the missing maximum of an empty table into 0, so there is nothing to
        // move.
        if (upTo == 0) {
            return 0;
        }
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) "
                "SELECT mode, period, board, level, bucket, SUM(players) FROM score_bucket_deltas WHERE id <= $1 "
                "GROUP BY mode, period, board, level, bucket "
                "ON CONFLICT (mode, period, board, level, bucket) DO UPDATE SET players = score_buckets.players + excluded.players",
                {upTo});
        // The same bound as in the insert removes exactly the rows just summed. Both statements
        // must commit together, or the next fold would add those rows again.
        s.query("DELETE FROM score_bucket_deltas WHERE id <= $1", {upTo});
        return std::stoll(last.at(0).at(1).value_or("0"));
    }
    // Deleting and adding in one statement keeps counts plus deltas the same for every reader.
    // Two folders never take the same delta: a row deleted by one is skipped by the other.
    const auto rows = s.query(
        "WITH moved AS (DELETE FROM score_bucket_deltas RETURNING mode, period, board, level, bucket, players), "
        "summed AS (SELECT mode, period, board, level, bucket, SUM(players) AS players, COUNT(*) AS n FROM moved "
        "GROUP BY mode, period, board, level, bucket), "
        "added AS (INSERT INTO score_buckets (mode, period, board, level, bucket, players) "
        "SELECT mode, period, board, level, bucket, players FROM summed ORDER BY mode, period, board, level, bucket "
        "ON CONFLICT (mode, period, board, level, bucket) DO UPDATE SET players = score_buckets.players + excluded.players) "
        "SELECT COALESCE(SUM(n), 0) FROM summed");
    // PostgreSQL runs the insert in "added" to its end although the final SELECT never reads it.
    // Three deltas in one range become one summed row with n = 3, and so count as 3 here.
    return rows.empty() ? 0 : std::stoll(rows.front()[0].value_or("0"));
}

void RankCounts::rebuild(DbSession& s) {
    s.query("DELETE FROM score_buckets");
    for (const auto& [level, width] : {std::pair{0, fineWidth}, std::pair{1, coarseWidth}}) {
        // The SQL division has to give the same range numbers as addToBoard, so both take their
        // widths from the same constants.
        const std::string range = "score / " + std::to_string(width);
        const std::string levelText = std::to_string(level);
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) SELECT mode, period, '', " +
                levelText + ", " + range + ", COUNT(*) FROM scores GROUP BY mode, period, " + range);
        // Players without a country are left out because an empty board name means the world
        // board, which the insert above has already filled.
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) SELECT mode, period, country, " +
                levelText + ", " + range + ", COUNT(*) FROM scores WHERE country <> '' GROUP BY mode, period, country, " +
                range);
    }
}

} // namespace server
