// Scores of runs that ended while the server could not be reached: ScoreSender submits
// every score through here, and a score whose submit failed waits in the profile, the best one
// per mode for the week it was made in, until a later submit or the next scene start finds the
// server answering again. A submit the server refused for load (429, 503) is also sent again
// after the wait it names, or a bounded backoff, on the real-time clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class PendingScores {
public:
    // Sends the score now; if that fails it waits, unless a better one of the week already does.
    static void submit(const std::string& mode, std::int32_t score);
    // Sends what waits. A score from a week gone by is dropped: the server counts a score in the
    // week it arrives, so sending it late would put it on a board it was not made for.
    static void sendWaiting();
    // What waits for the mode, if anything (this week's or not).
    static std::optional<std::int32_t> waiting(const std::string& mode);

    // The server's weeks start on Monday, 00:00 UTC; the number of days from 1970-01-01 to that Monday.
    static std::int64_t weekOf(std::int64_t unixSeconds);

private:
    static void keep(const std::string& mode, std::int32_t score, std::int64_t week);
    // attempt counts the sendings since the server last refused for load, from 1.
    static void send(const std::string& mode, std::int32_t score, std::int64_t week, int attempt);
    static void sendWaiting(const std::string& mode, int attempt);
};

}  // namespace game
