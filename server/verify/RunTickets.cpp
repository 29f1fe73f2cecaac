// A ticket reads "ID.PLAYER.SEED.EXPIRES.MAC": the MAC covers the rest, so the account, seed
// and expiry are checked before the store is asked; the store's row makes it one-time.
#include "server/verify/RunTickets.hpp"

#include "protocol/Base64.hpp"
#include "server/api/ApiError.hpp"
#include "server/common/Crypto.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace server {

namespace {

// The fields of a ticket once its text has the right shape. They are only what the sender claims
// until accept has compared the MAC.
struct ParsedTicket {
    std::string id;
    std::int64_t playerId = 0;
    std::uint64_t seed = 0;
    std::int64_t expiresAt = 0;
    std::string mac;
};

// Reads a whole field as a number. from_chars stops at the first character it can't use, so "12x"
// leaves end short of the text and fails, as do an empty field, a leading space and a value too
// large for Number. A minus sign is taken for the signed fields but not for the unsigned seed.
template <class Number>
bool number(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Splits at each dot and checks the shape only; whether the MAC fits is left to accept. Text
// without a dot, even empty text, gives a single part and so no ticket.
std::optional<ParsedTicket> parse(const std::string& text) {
    std::vector<std::string_view> parts;
    std::string_view rest(text);
    for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, dot));
        rest.remove_prefix(dot + 1);
    }
    parts.push_back(rest);
    ParsedTicket ticket;
    // The count is tested first, so the indexes after it exist. A sixth part fails just as a
    // missing one does.
    if (parts.size() != 5 || !Crypto::isLowerHex(parts[0], 32) || !number(parts[1], ticket.playerId) ||
        !number(parts[2], ticket.seed) || !number(parts[3], ticket.expiresAt) || !Crypto::isLowerHex(parts[4], 64)) {
        return std::nullopt;
    }
    ticket.id = parts[0];
    ticket.mac = parts[4];
    return ticket;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure, and fsync is reached only after a full one. True
    // therefore means the bytes were handed to the disk before the record is queued.
    const bool whole = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return whole;
}

} // namespace

RunTickets::RunTickets(GameStore& store, const ServerConfig& config, const Clock& clock, AccessLog& log)
    : store_(store), config_(config), clock_(clock), log_(log), secret_(config.ticketSecret),
      leaseOwner_(Crypto::newToken().substr(0, 24)) {
    if (secret_.empty()) {
        // Never a built-in key: without a configured one, tickets live as long as this process.
        secret_ = Crypto::newToken();
        log_.note("no ticket secret set: run tickets issued now end with this process");
    }
    if (config_.recordDirectory.empty() || config_.verifyProgram.empty()) {
        log_.note("no record directory or verify program: run records are not taken");
        return;
    }
    std::filesystem::create_directories(config_.recordDirectory);
    adoptRecordFiles();
    // Idle workers look again every half second, for records that other servers took and
    // leases that ran out; this server's own uploads wake one at once.
    RecordVerifier::Settings limits;
    limits.program = config_.verifyProgram;
    limits.workers = static_cast<unsigned>(config_.verifyWorkers);
    limits.cpuSecondsPerRecord = static_cast<unsigned>(config_.verifyCpuSeconds);
    limits.wallSecondsPerRecord = static_cast<unsigned>(config_.verifyWallSeconds);
    limits.memoryMegabytes = static_cast<unsigned>(config_.verifyMemoryMegabytes);
    limits.fileMegabytes = static_cast<unsigned>(config_.verifyFileMegabytes);
    verifier_ = std::make_unique<RecordVerifier>(limits, [this] { return nextJob(); }, std::chrono::milliseconds(500));
}

// A stop does not wait for a backlog: records not started stay in the database for any server;
// the replays in progress finish.
RunTickets::~RunTickets() = default;

void RunTickets::adoptRecordFiles() {
    for (const QueuedRun& run : store_.runsWithoutRecord()) {
        std::ifstream in(fileOf(run.ticketId), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in && !bytes.empty()) {
            store_.keepRecord(run.ticketId, protocol::Base64::encode(bytes));
            std::error_code ignored;
            std::filesystem::remove(fileOf(run.ticketId), ignored);
        } else {
            store_.settleTicket(run.ticketId, false, "rejected: the record was lost before its replay");
            log_.note("run record " + run.ticketId.substr(0, 12) + " of player " + std::to_string(run.playerId) +
                      ": rejected: the record was lost before its replay");
        }
    }
}

// Both issue and accept build the MAC's input here, so the two must agree byte for byte. Player 7
// with seed 42 and expiry 1000 gives "ID.7.42.1000". Changing the format makes every ticket
// already handed out fail its check.
std::string RunTickets::signedPart(const std::string& id, std::int64_t playerId, std::uint64_t seed,
                                   std::int64_t expiresAt) {
    return id + "." + std::to_string(playerId) + "." + std::to_string(seed) + "." + std::to_string(expiresAt);
}

std::string RunTickets::fileOf(const std::string& ticketId) const { return config_.recordDirectory + "/" + ticketId + ".run"; }

RunTickets::Ticket RunTickets::issue(std::int64_t playerId) {
    const std::string random = Crypto::newToken();
    const std::string id = random.substr(0, 32);
    // 60 bits of the random source, never 0.
    std::uint64_t seed = 0;
    std::from_chars(random.data() + 32, random.data() + 47, seed, 16);
    ++seed;
    Ticket ticket;
    ticket.seed = seed;
    ticket.expiresAt = clock_.now() + config_.ticketSeconds;
    const std::string body = signedPart(id, playerId, seed, ticket.expiresAt);
    ticket.text = body + "." + Crypto::hmacSha256Hex(secret_, body);
    store_.addTicket(id, playerId, std::to_string(seed), ticket.expiresAt, config_.ticketsPerAccount);
    return ticket;
}

void RunTickets::refuse(std::int64_t playerId, int status, const std::string& reason, int retryAfter) {
    log_.note("run record of player " + std::to_string(playerId) + " refused: " + reason);
    throw ApiError(status, "The run record is refused: " + reason, retryAfter);
}

void RunTickets::accept(std::int64_t playerId, const std::string& ticketText, std::int64_t score,
                        const std::string& record) {
    if (!verifier_) {
        throw ApiError(503, "This server does not verify run records");
    }
    const auto ticket = parse(ticketText);
    if (!ticket || !Crypto::equalConstantTime(ticket->mac, Crypto::hmacSha256Hex(secret_, signedPart(ticket->id,
                                                           ticket->playerId, ticket->seed, ticket->expiresAt)))) {
        refuse(playerId, 403, "the ticket is forged");
    }
    if (ticket->playerId != playerId) {
        refuse(playerId, 403, "the ticket belongs to another account (player " + std::to_string(ticket->playerId) + ")");
    }
    if (ticket->expiresAt < clock_.now()) {
        refuse(playerId, 403, "the ticket has expired");
    }
    const auto bytes = protocol::Base64::decode(record);
    if (!bytes || bytes->empty()) {
        refuse(playerId, 400, "the record is not base64");
    }
    // A refusal for a full queue keeps nothing and leaves the ticket unused, so the same upload
    // may come again later.
    const QueueLimits limits{config_.recordsPerAccount, config_.recordsWaiting};
    switch (store_.claimTicket(ticket->id, playerId, config_.runMode, score, record, limits)) {
    case GameStore::Claim::Claimed: break;
    case GameStore::Claim::AlreadyUsed: refuse(playerId, 409, "the ticket was used already");
    case GameStore::Claim::Revoked: refuse(playerId, 403, "the ticket was revoked by newer ones");
    case GameStore::Claim::Unknown: refuse(playerId, 403, "the ticket is not known to this server");
    case GameStore::Claim::AccountFull:
        refuse(playerId, 429, std::to_string(config_.recordsPerAccount) + " records of this account wait for their replay already",
               config_.verifyCpuSeconds);
    case GameStore::Claim::QueueFull:
        refuse(playerId, 503, "the server has " + std::to_string(config_.recordsWaiting) + " records waiting already",
               config_.verifyCpuSeconds);
    }
    verifier_->poke();
}

int RunTickets::pending() const {
    // Read before the store: a record leased after this read is still counted there.
    const int busy = inFlight_.load();
    return busy + static_cast<int>(store_.waitingRuns());
}

std::optional<RecordVerifier::Job> RunTickets::nextJob() {
    ++inFlight_;
    std::optional<RecordVerifier::Job> job = leaseJob();
    if (!job) --inFlight_;
    return job;
}

std::optional<RecordVerifier::Job> RunTickets::leaseJob() {
    try {
        std::optional<QueuedRun> run = store_.leaseRun(leaseOwner_, config_.verifyLeaseSeconds);
        if (!run) return std::nullopt;
        const std::string file = fileOf(run->ticketId);
        const auto bytes = protocol::Base64::decode(run->record);
        if (!bytes || !writeFile(file, *bytes)) {
            const std::optional<std::int64_t> settled =
                store_.settleLeasedRun(run->ticketId, leaseOwner_, false, "rejected: the record could not be stored", 0);
            if (settled) {
                log_.note("run record " + run->ticketId.substr(0, 12) + " of player " + std::to_string(run->playerId) +
                          ": rejected: the record could not be stored");
            }
            return std::nullopt;
        }
        run->record.clear();
        // The profile the record starts from is held to the most the player's progress held
        // while the run could have started and spent: from its ticket's issue to its arrival.
        std::vector<std::string> arguments{"--seed", run->seed, "--score", std::to_string(run->score), "--progress",
                                           run->progressCeiling};
        return RecordVerifier::Job{file, std::move(arguments),
                                   [this, run = *run, file](const RecordVerdict& verdict) { settle(run, file, verdict); }};
    } catch (const std::exception& error) {
        // The database is away; the record waits in it for the next look.
        log_.note(std::string("run records: cannot lease the next one: ") + error.what());
        return std::nullopt;
    }
}

void RunTickets::settle(const QueuedRun& run, const std::string& file, const RecordVerdict& verdict) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    storeVerdict(run, verdict);
    --inFlight_;
}

void RunTickets::storeVerdict(const QueuedRun& run, const RecordVerdict& verdict) {
    try {
        // What the run collected for the event, from the verify line ("..., event N ...").
        std::int64_t collected = 0;
        if (const auto at = verdict.text.find(", event "); verdict.verified && at != std::string::npos) {
            const char* from = verdict.text.data() + at + 8;
            std::from_chars(from, verdict.text.data() + verdict.text.size(), collected);
        }
        const std::optional<std::int64_t> eventCount =
            store_.settleLeasedRun(run.ticketId, leaseOwner_, verdict.verified, verdict.text, std::max<std::int64_t>(0, collected));
        if (!eventCount) {
            log_.note("run record " + run.ticketId.substr(0, 12) + ": its verdict came after another server's and is dropped");
            return;
        }
        if (verdict.verified) {
            store_.submitScore(run.playerId, GameStore::verifiedBoard(run.mode), run.score);
            store_.submitScore(run.playerId, GameStore::verifiedBoard(config_.eventMode), *eventCount);
        }
        (verdict.verified ? verified_ : rejected_).fetch_add(1);
        log_.note("run record " + run.ticketId.substr(0, 12) + " of player " + std::to_string(run.playerId) + ": " +
                  verdict.text);
    } catch (const std::exception& error) {
        // The record stays waiting in the database; once the lease runs out it is checked again.
        log_.note("run record " + run.ticketId.substr(0, 12) + ": the verdict could not be stored: " + error.what());
    }
}

} // namespace server
