// The ticket for the next run, asked for ahead so that a run never waits on the network: the
// run recorder asks for one whenever none is held (at the menu, during the run before), takes
// it as a run starts (its seed becomes the run's seed) and, once that run is over, uploads the
// run's record with it. Offline, signed out or when the request fails, runs take local seeds
// and stay unverified. Process-wide, like the request layer; main thread only.
#pragma once

#include "game/verify/RunRecord.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

class RunTicketKeeper {
public:
    struct Ticket {
        std::string text;
        std::uint64_t seed = 0;
    };

    // Sends for a ticket when none is held or on its way, a server and an account are there,
    // and the last failure is a while back. Cheap when there is nothing to do.
    static void keepOneReady();
    // The held ticket, while it is still good for a whole run and for the account now signed in.
    static std::optional<Ticket> take();
    // Sends the record of a run played from the ticket, after its score was submitted. A
    // record the server refuses for load (429, 503) is sent again after the wait it names,
    // else after a bounded backoff, timed on the real-time clock; other refusals are final.
    static void upload(const std::string& ticket, const RunRecord& record);
    // Forgets the held ticket and any pause after a failure.
    static void reset();
    // Whether the runs of this launch take their seeds from tickets (the run recorder says so),
    // and whether a ticket is on its way; the start-up flow asks for a new account's first.
    static void useForRuns(bool on);
    static bool usedForRuns();
    static bool asking();

    // Uploads sent so far and how they ended, for the dump and the tests.
    struct Counts {
        int ticketsReceived = 0;
        int uploadsSent = 0;
        int uploadsAccepted = 0;
        int uploadsRefused = 0;
        // Refusals for load after which the record was kept to be sent again.
        int uploadsDeferred = 0;
        std::string lastRefusal;
    };
    static const Counts& counts();

private:
    // attempt counts from 1, the first sending.
    static void sendRecord(const std::string& ticket, const std::string& score, const std::string& record,
                           int attempt);
};

}  // namespace game
