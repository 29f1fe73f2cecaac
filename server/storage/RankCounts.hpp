// Player counts per score range of every board (score_buckets), which let GameStore::rank
// count the players ahead without walking the board. GameStore records each change of a
// best score or a country here and applies them with the change; bulk loads rebuild them.
#pragma once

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
    // Writes the collected changes, in key order, so that concurrent writers lock count rows in
    // one order and never deadlock.
    void apply(DbSession& session) const;

    // Recomputes every count from the scores.
    static void rebuild(DbSession& session);

private:
    void addToBoard(const std::string& mode, std::int64_t period, const std::string& board, std::int64_t score,
                    int delta);

    // mode, period, board ('' for the world), level, range
    std::map<std::tuple<std::string, std::int64_t, std::string, std::int64_t, std::int64_t>, int> deltas_;
};

} // namespace server
