// Run tickets and the records that prove a run's score. A ticket is a one-time seed bound to
// an account, with an expiry, signed with the server's secret (HMAC-SHA-256) and kept in the
// store so a second use is refused. An uploaded record is checked against its ticket and kept
// in the database, within bounds per account and in all, until a verification worker of any
// server of the cluster leases and replays it; a verified score goes on the mode's verified
// board and what the run collected on the event's. GameApi answers the ticket and record paths
// with it; every refusal and every verdict is a line in the server's log.
#pragma once

#include "server/common/Clock.hpp"
#include "server/http/AccessLog.hpp"
#include "server/ServerConfig.hpp"
#include "server/storage/GameStore.hpp"
#include "server/verify/RecordVerifier.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace server {

class RunTickets {
public:
    // A server without a record directory or verify program issues tickets but takes no records.
    RunTickets(GameStore& store, const ServerConfig& config, const Clock& clock, AccessLog& log);
    ~RunTickets();
    RunTickets(const RunTickets&) = delete;
    RunTickets& operator=(const RunTickets&) = delete;

    struct Ticket {
        std::string text;
        std::uint64_t seed = 0;
        std::int64_t expiresAt = 0;
    };
    Ticket issue(std::int64_t playerId);

    // Takes the record of a run played from the ticket, whose score the player submitted as
    // `score`. Throws ApiError (and logs why) when it is refused at once: a forged, foreign,
    // expired or used ticket, or a record that is not one. Otherwise the verdict follows.
    void accept(std::int64_t playerId, const std::string& ticket, std::int64_t score, const std::string& record);

    // Records accepted whose verdict is not in yet, on the whole cluster.
    int pending() const;
    // Verdicts this server stored since its start, for the metrics.
    std::uint64_t verdicts(bool verified) const { return (verified ? verified_ : rejected_).load(); }

    // What the signed part of a ticket is; public for the tests that forge one.
    static std::string signedPart(const std::string& id, std::int64_t playerId, std::uint64_t seed,
                                  std::int64_t expiresAt);

private:
    [[noreturn]] void refuse(std::int64_t playerId, int status, const std::string& reason, int retryAfter = 0);
    // The next record for a worker: leased from the store and written where the replay reads it.
    std::optional<RecordVerifier::Job> nextJob();
    std::optional<RecordVerifier::Job> leaseJob();
    void settle(const QueuedRun& run, const std::string& file, const RecordVerdict& verdict);
    void storeVerdict(const QueuedRun& run, const RecordVerdict& verdict);
    // Records that a server of an earlier version left as files go into their rows.
    void adoptRecordFiles();
    std::string fileOf(const std::string& ticketId) const;

    GameStore& store_;
    const ServerConfig& config_;
    const Clock& clock_;
    AccessLog& log_;
    std::string secret_;
    // Names this server's leases, unique to the process.
    const std::string leaseOwner_;
    // Workers between asking for a lease and logging its verdict.
    std::atomic<int> inFlight_{0};
    std::atomic<std::uint64_t> verified_{0};
    std::atomic<std::uint64_t> rejected_{0};
    // Last, so its workers stop before anything they report to goes.
    std::unique_ptr<RecordVerifier> verifier_;
};

} // namespace server
