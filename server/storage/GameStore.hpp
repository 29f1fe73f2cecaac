// Everything the game API keeps: players, their tokens (as hashes), platform links, nicknames,
// push ids, locations, progress and the best scores per mode for all time and per week.
// Used by GameApi; works the same on every Database back end.
#pragma once

#include "server/storage/BoardCache.hpp"
#include "server/common/Clock.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/RankCounts.hpp"
#include "server/storage/TtlCache.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Location {
    std::string continent;
    std::string country;
    std::string city;
    std::string timezone;
    bool operator==(const Location&) const = default;
};

struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string pushId;
    Location location;
};

struct BoardEntry {
    std::int64_t playerId = 0;
    std::string name;
    std::int64_t score = 0;
    Location location;
};

// Where a reader stands on a board: the 1-based position and the score that earned it.
struct BoardStanding {
    std::int64_t position = 0;
    std::int64_t score = 0;

    bool operator==(const BoardStanding&) const = default;
};

// One read of a board, shared by every reader until it ages out or a change drops it.
struct ReadyBoard {
    std::vector<BoardEntry> entries;
    // The board as reply bytes, made once by the first reader that needs them (GameApi), so a
    // busy board is not written out as JSON again for every request.
    mutable std::once_flag renderOnce;
    mutable std::string rendered;
    mutable std::vector<std::size_t> markOffsets; // where each entry's "isCurrentUser" value starts
};

enum class Period { Total, Weekly };

// A run ticket whose record has arrived and waits for its verdict.
struct QueuedRun {
    std::string ticketId;
    std::int64_t playerId = 0;
    std::string seed;
    std::string mode;
    std::int64_t score = 0;
    std::string record; // base64, as uploaded
    // The most the player's progress held from the ticket's issue to the record's arrival,
    // which the record's starting profile may not exceed (ProgressCeiling).
    std::string progressCeiling;
};

// How many records may wait for their replay: per account, and on the whole cluster.
struct QueueLimits {
    std::int64_t perAccount = 0;
    std::int64_t total = 0;
};

// What an operator is shown of one player.
struct PlayerReport {
    struct Link {
        std::string platform;
        std::string platformId;
    };
    struct Score {
        std::string mode;
        std::int64_t period = 0; // 0: all time, else the start of the week
        std::int64_t score = 0;
    };
    Player player;
    std::int64_t createdAt = 0;
    std::int64_t tokens = 0; // valid ones; a banned account's wait aside
    std::vector<Link> links;
    std::vector<Score> scores;
    bool banned = false;
    std::string banReason;
    std::int64_t bannedAt = 0;
};

// A run record whose replay refused its score.
struct Rejection {
    std::string ticketId;
    std::int64_t playerId = 0;
    std::string name;
    std::string mode;
    std::int64_t score = 0;
    std::int64_t uploadedAt = 0;
    std::string reason;
};

// Thrown in cache-only mode when an answer would need the database.
class NeedsDatabase : public std::exception {
public:
    const char* what() const noexcept override { return "the answer needs the database"; }
};

class GameStore {
public:
    GameStore(Database& database, const Clock& clock,
              std::chrono::milliseconds boardCacheTtl = std::chrono::milliseconds(0));
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    Player createPlayer(const std::string& name, const std::string& tokenHash, const Location& location);
    std::optional<Player> playerByToken(const std::string& tokenHash);
    std::optional<Player> playerById(std::int64_t id);
    // Also revokes the player's oldest tokens beyond `keep`, oldest by the order they were
    // issued (the new one always stays).
    void addToken(std::int64_t playerId, const std::string& tokenHash, int keep = 1000000);

    std::optional<std::int64_t> playerByPlatform(const std::string& platform, const std::string& platformId);
    // Ties the platform user to the player if it is still held by `seenOwner` (by nobody when
    // that is empty), in one statement; false when another request changed the link first.
    bool linkPlatform(const std::string& platform, const std::string& platformId, std::int64_t playerId,
                      std::optional<std::int64_t> seenOwner);

    void setName(std::int64_t playerId, const std::string& name);
    void setPushId(std::int64_t playerId, const std::string& pushId);
    // Also moves the player's scores to the country boards of the new country.
    void setLocation(std::int64_t playerId, const Location& location);

    // Keeps the higher of the stored and the new score, for all time and for the current week.
    void submitScore(std::int64_t playerId, const std::string& mode, std::int64_t score);
    // The same from the event loop `loop`, which it never blocks: `done` comes on the loop after
    // the commit, or with the failure submitScore would throw.
    void submitScoreLater(const boost::asio::any_io_executor& loop, std::int64_t playerId, const std::string& mode,
                          std::int64_t score, Database::Done done);
    // Best first; equal scores in the order they were reached, then by player id.
    // An empty country means the world board.
    std::vector<BoardEntry> top(const std::string& mode, Period period, const std::string& country, int limit);
    BoardCache::List topBoard(const std::string& mode, Period period, const std::string& country, int limit);
    // 1-based position on the same board, or nothing when the player has no score there.
    std::optional<std::int64_t> rank(std::int64_t playerId, const std::string& mode, Period period,
                                     const std::string& country);
    // The position with the player's own score on that board, read together.
    std::optional<BoardStanding> standing(std::int64_t playerId, const std::string& mode, Period period,
                                          const std::string& country);

    // While set on this thread, every call that would touch the database throws NeedsDatabase
    // instead, so an event loop can answer from the caches without ever blocking.
    class CacheOnly {
    public:
        CacheOnly();
        ~CacheOnly();
        CacheOnly(const CacheOnly&) = delete;
        CacheOnly& operator=(const CacheOnly&) = delete;
    };

    // The board read, with $1 mode, $2 period, then $3 country (country boards only), then the limit.
    static std::string topQuery(bool countryBoard);

    // The board a mode's verified scores go to: a name no client can send as a mode.
    static std::string verifiedBoard(const std::string& mode) { return mode + "@verified"; }

    // Run tickets, one row each; the seed is kept as text (it is unsigned 64-bit). Also revokes
    // the player's oldest unused tickets beyond `keep` (the new one always stays). A ticket
    // starts from the player's progress as held now, which every progress saved until its
    // record arrives raises.
    void addTicket(const std::string& id, std::int64_t playerId, const std::string& seed, std::int64_t expiresAt,
                   int keep = 1000000);
    enum class Claim { Claimed, AlreadyUsed, Revoked, Unknown, AccountFull, QueueFull };
    // Marks the player's unused ticket as used by this record of that score and keeps the record
    // to wait for its replay, unless the account or the whole queue holds as many as the limits
    // allow (then nothing changes). Two uploads racing for one ticket cannot both have it.
    Claim claimTicket(const std::string& id, std::int64_t playerId, const std::string& mode, std::int64_t score,
                      const std::string& record, const QueueLimits& limits);
    // Leases the next waiting record to `owner` for `seconds`: the oldest of the account served
    // longest ago, so accounts take turns and one account's flood delays another's record by
    // at most one of its own. A lease that ran out, as a stopped server leaves it, is taken
    // over. Nothing when no record is free.
    std::optional<QueuedRun> leaseRun(const std::string& owner, std::int64_t seconds);
    // Stores the verdict of a leased record, unless its lease has gone to another owner or it
    // is settled already; a verified run adds `eventCollected` to the player's verified event
    // count. Gives that count when the verdict was stored, nothing when it was not.
    std::optional<std::int64_t> settleLeasedRun(const std::string& id, const std::string& owner, bool verified,
                                                const std::string& reason, std::int64_t eventCollected);
    void settleTicket(const std::string& id, bool verified, const std::string& reason);
    // Waiting records kept in a file of the record directory (as servers before the records
    // lived in the database left them), and the move of one into its row.
    std::vector<QueuedRun> runsWithoutRecord();
    void keepRecord(const std::string& id, const std::string& record);
    // Records waiting for their verdict on the whole cluster.
    std::int64_t waitingRuns();
    // Drops tickets that expired more than `seconds` ago, except those whose record still waits.
    void purgeTicketsExpiredFor(std::int64_t seconds);

    std::string progress(std::int64_t playerId);
    // Also raises the progress ceiling of the player's outstanding tickets.
    void setProgress(std::int64_t playerId, const std::string& progress);

    bool healthy();

    // Operator tools. A ban moves the account's tokens aside (they stop working at once) and
    // lifting it brings them back, so an account with no other way to sign in is not lost.
    std::vector<std::int64_t> playersNamed(const std::string& name);
    std::optional<PlayerReport> report(std::int64_t playerId);
    // Every board of every mode, weekly and all time, and the verified event count the event's
    // board grows from; returns the rows removed.
    std::int64_t removeScores(std::int64_t playerId);
    // Returns the number of tokens revoked; banning again only updates the reason.
    std::int64_t ban(std::int64_t playerId, const std::string& reason);
    // False when the account was not banned.
    bool unban(std::int64_t playerId);
    bool isBanned(std::int64_t playerId);
    // Whether the token belonged to an account that is banned now.
    bool isBannedToken(const std::string& tokenHash);
    // Newest first.
    std::vector<Rejection> latestRejections(int limit);

    // Called with the duration of every write transaction, its commit included; set before serving.
    void observeWrites(std::function<void(std::chrono::nanoseconds)> observer) { writeObserver_ = std::move(observer); }

    // Drops weekly scores and counts of weeks that started more than `weeks` weeks before this
    // one, at most `rowsPerTransaction` rows per transaction; the all-time boards keep everything.
    void purgeWeeksBefore(int weeks, int rowsPerTransaction = 2000);

    // Folds the rank-count deltas appended so far (a background step does it every 50 ms),
    // waiting for a fold another thread or server is running; returns how many it took.
    std::int64_t foldNow();

private:
    // Row lock for read-then-write on PostgreSQL; SQLite's single writer needs none.
    void transact(Database::Access access, const std::function<void(DbSession&)>& work);
    struct ScoreWrite;
    ScoreWrite scoreWrite(std::int64_t playerId, const std::string& mode, std::int64_t score) const;
    // One period the step-by-step way: the stored row locked and compared, or a new one inserted.
    void writePeriod(DbSession& s, ScoreWrite& write, RankCounts& changes, std::int64_t period) const;
    // SQLite's whole write: both periods step by step.
    void writeStepwise(DbSession& s, ScoreWrite& write) const;
    // PostgreSQL's: both periods in one statement; `seen` marks the periods it settled.
    static void readOutcome(const std::vector<DbRow>& rows, ScoreWrite& write, RankCounts& changes, bool seen[2]);
    void scoreWritten(const ScoreWrite& write);
    void forgetPlayer(std::int64_t playerId);
    const char* lockClause() const;
    bool appendsDeltas() const;
    void foldDeltas();
    std::int64_t fold(bool waitForOtherFolder);
    std::int64_t periodKey(Period period) const;

    Database& db_;
    const Clock& clock_;
    BoardCache cache_;
    TtlCache<std::string, Player> players_; // by token hash
    using RankKey = std::tuple<std::int64_t, std::string, std::int64_t, std::string>; // player, mode, period, country
    struct CachedRank {
        std::uint64_t generation = 0; // of the rank's mode when the rank was read
        std::optional<BoardStanding> standing;
    };
    TtlCache<RankKey, CachedRank> ranks_;
    // Raised by every raised score of a mode (modes share a few counters): a rank read before
    // the raise no longer counts, so a raise costs no walk over every cached rank.
    std::array<std::atomic<std::uint64_t>, 16> rankGenerations_{};
    std::atomic<std::uint64_t>& rankGeneration(const std::string& mode);
    static constexpr std::chrono::milliseconds foldEvery{50};
    std::mutex folderMutex_;
    std::condition_variable folderWake_;
    bool stopping_ = false;
    std::thread folder_;
    std::function<void(std::chrono::nanoseconds)> writeObserver_;
};

} // namespace server
