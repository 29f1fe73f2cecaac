// Collecting, writing and rebuilding the per-range counts.
#include "server/storage/RankCounts.hpp"

#include <utility>

namespace server {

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
    deltas_[{mode, period, board, 0, score / fineWidth}] += delta;
    deltas_[{mode, period, board, 1, score / coarseWidth}] += delta;
}

void RankCounts::apply(DbSession& s) const {
    for (const auto& [key, delta] : deltas_) {
        if (delta == 0) {
            continue;
        }
        const auto& [mode, period, board, level, range] = key;
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) "
                "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (mode, period, board, level, bucket) "
                "DO UPDATE SET players = score_buckets.players + excluded.players",
                {mode, period, board, level, range, std::int64_t{delta}});
    }
}

void RankCounts::rebuild(DbSession& s) {
    s.query("DELETE FROM score_buckets");
    for (const auto& [level, width] : {std::pair{0, fineWidth}, std::pair{1, coarseWidth}}) {
        const std::string range = "score / " + std::to_string(width);
        const std::string levelText = std::to_string(level);
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) SELECT mode, period, '', " +
                levelText + ", " + range + ", COUNT(*) FROM scores GROUP BY mode, period, " + range);
        s.query("INSERT INTO score_buckets (mode, period, board, level, bucket, players) SELECT mode, period, country, " +
                levelText + ", " + range + ", COUNT(*) FROM scores WHERE country <> '' GROUP BY mode, period, country, " +
                range);
    }
}

} // namespace server
