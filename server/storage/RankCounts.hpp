// Player counts per score range of every board (score_buckets), which let GameStore::rank
// count the players ahead without walking the board. GameStore records each change of a
// best score or a country here and applies them with the change; bulk loads rebuild them.
// A change is appended to score_bucket_deltas instead of updating the shared count rows, so
// raised scores never wait on each other (PostgreSQL) and a write costs one statement (SQLite);
// a background step folds the deltas into the counts, and a rank reads counts plus deltas.
#pragma once

#include "server/storage/Database.hpp"
#include "server/storage/DbSession.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace server {

class RankCounts {
public:
    // Level 0 ranges are fineWidth points wide, level 1 ranges coarseWidth. The stored counts
    // are built with these widths, so a change needs a migration that rebuilds them.
    static constexpr std::int64_t fineWidth = 256;
    static constexpr std::int64_t coarseWidth = 65536;

    // A player with best `score` joins (delta +1) or leaves (delta -1) the country's board and,
    // when `world` is set, the world board. No country means no country board.
    void add(const std::string& mode, std::int64_t period, const std::string& country, std::int64_t score, int delta,
             bool world);
    // Writes the collected changes: added to the counts directly (a single writer), or appended
    // as deltas, which lock no shared row.
    void apply(DbSession& session, bool appendDeltas) const;

    // Moves the deltas appended so far into the counts, in one transaction; returns how many.
    static std::int64_t fold(DbSession& session, Dialect dialect);

    // Recomputes every count from the scores.
    static void rebuild(DbSession& session);

private:
    void addToBoard(const std::string& mode, std::int64_t period, const std::string& board, std::int64_t score,
                    int delta);

    // mode, period, board ('' for the world), level, range
    std::map<std::tuple<std::string, std::int64_t, std::string, std::int64_t, std::int64_t>, int> deltas_;
};

} // namespace server
