// A ticket is kept with the token it was asked with, so one asked for by another account is
// never used; it is given up a minute before the server's expiry, so a run started from it
// still ends in time.
#include "game/verify/RunTicketKeeper.hpp"

#include "engine/core/Log.hpp"
#include "game/backend/GameService.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/profile/MyUtilities.hpp"
#include "protocol/Base64.hpp"

#include <charconv>

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto retryAfterFailure = std::chrono::seconds(30);
constexpr auto expiryMargin = std::chrono::seconds(60);
// Sent again at most this often after 429 or 503; with the doubling backoff that spans about
// five minutes, well inside a ticket's life.
constexpr int resendsForLoad = 6;

struct Held {
    RunTicketKeeper::Ticket ticket;
    std::string token;
    // The margin is already taken off: a reply with expiresIn 600 is good for 540 seconds from its
    // arrival.
    Clock::time_point goodUntil;
};

struct State {
    std::optional<Held> held;
    bool asking = false;
    bool usedForRuns = false;
    Clock::time_point retryAt{};
    // Raised by reset(), so a reply to a request from before it is dropped.
    std::uint64_t generation = 0;
    RunTicketKeeper::Counts counts;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

void RunTicketKeeper::keepOneReady() {
    State& s = state();
    if (s.asking || !ServerComponent::Instance || ServerComponent::settings().offline) return;
    const Clock::time_point now = Clock::now();
    if (s.held && s.held->goodUntil > now) return;
    s.held.reset();
    if (now < s.retryAt) return;
    const std::string token = MyUtilities::getPlayerToken().value_or("");
    if (token.empty()) return;
    s.asking = true;
    const std::uint64_t generation = s.generation;
    GameService::getRunTicket(
        [token, generation](const RunTicketResponse& reply) {
            State& s = state();
            if (generation != s.generation) return;
            s.asking = false;
            std::uint64_t seed = 0;
            const std::string text = reply.data ? reply.data->seed : std::string();
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
            const bool usable = reply.result == "success" && reply.data && !reply.data->ticket.empty() && !text.empty() &&
                                error == std::errc() && end == text.data() + text.size() && seed != 0 &&
                                std::chrono::seconds(reply.data->expiresIn) > expiryMargin;
            if (!usable) {
                engine::Log::warning("run ticket: the server's reply holds no usable ticket");
                s.retryAt = Clock::now() + retryAfterFailure;
                return;
            }
            s.held = Held{{reply.data->ticket, seed}, token,
                          Clock::now() + std::chrono::seconds(reply.data->expiresIn) - expiryMargin};
            ++s.counts.ticketsReceived;
        },
        [generation](const RequestFailure& failure) {
            State& s = state();
            if (generation != s.generation) return;
            s.asking = false;
            // A server that names its wait is asked again then (within the resends' bounds), else
            // after the usual pause.
            s.retryAt = Clock::now() + (failure.retryAfter ? failure.retryDelay(1) : retryAfterFailure);
            engine::Log::info("run ticket: none this time (" + failure.text + "); the next run is unverified");
        });
}

std::optional<RunTicketKeeper::Ticket> RunTicketKeeper::take() {
    State& s = state();
    // Moving from an optional leaves it engaged, hence the explicit reset. The slot is emptied
    // before the checks, so a ticket is handed out at most once, and one that is expired or
    // belongs to another account is dropped.
    std::optional<Held> held = std::move(s.held);
    s.held.reset();
    if (!held || held->goodUntil <= Clock::now() || held->token != MyUtilities::getPlayerToken().value_or("")) {
        return std::nullopt;
    }
    return held->ticket;
}

void RunTicketKeeper::upload(const std::string& ticket, const RunRecord& record) {
    ++state().counts.uploadsSent;
    sendRecord(ticket, std::to_string(record.score), protocol::Base64::encode(record.encode()), 1);
}

void RunTicketKeeper::sendRecord(const std::string& ticket, const std::string& score, const std::string& record,
                                 int attempt) {
    const std::uint64_t generation = state().generation;
    GameService::uploadRunRecord(
        ticket, score, record,
        [generation](const ServerResponse&) {
            if (generation == state().generation) ++state().counts.uploadsAccepted;
        },
        [generation, ticket, score, record, attempt](const RequestFailure& failure) {
            if (generation != state().generation) return;
            // A record the server had no room for is kept and sent again; its ticket stays
            // unused on the server until then.
            if (failure.refusedForLoad() && attempt <= resendsForLoad && ServerComponent::Instance) {
                const std::chrono::seconds wait = failure.retryDelay(attempt);
                engine::Log::info("run record: the server is busy (" + failure.text + "); sent again in " +
                                  std::to_string(wait.count()) + " s");
                ++state().counts.uploadsDeferred;
                ServerComponent::Instance->sendLater(wait, [generation, ticket, score, record, attempt] {
                    if (generation == state().generation) sendRecord(ticket, score, record, attempt + 1);
                });
                return;
            }
            engine::Log::warning("run record: not taken by the server (" + failure.text + ")");
            ++state().counts.uploadsRefused;
            state().counts.lastRefusal = failure.text;
        });
}

void RunTicketKeeper::reset() {
    State& s = state();
    // Saved first because assigning a fresh State sets the generation back to 0, which could match
    // a request still on its way.
    const std::uint64_t generation = s.generation + 1;
    s = State{};
    s.generation = generation;
}

const RunTicketKeeper::Counts& RunTicketKeeper::counts() { return state().counts; }

void RunTicketKeeper::useForRuns(bool on) { state().usedForRuns = on; }

bool RunTicketKeeper::usedForRuns() { return state().usedForRuns; }

bool RunTicketKeeper::asking() { return state().asking; }

}  // namespace game
