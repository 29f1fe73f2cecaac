// Fills a database with many players and scores in a few bulk statements, for the load
// benchmark (server/bench) and for measuring boards at scale. Run as `game-server seed`.
#pragma once

#include "server/storage/Database.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace server {

class BenchSeeder {
public:
    // Adds `players` players with random best scores in `mode`, for all time and for the week
    // starting at `week`, spread over a handful of countries.
    static void seed(Database& database, std::int64_t players, const std::string& mode, std::int64_t week,
                     std::int64_t now);
    // Gives the first `count` seeded players a bearer token each and returns the tokens, so that
    // the benchmark's clients can act as existing players.
    static std::vector<std::string> issueTokens(Database& database, std::int64_t count, std::int64_t now);
};

} // namespace server
