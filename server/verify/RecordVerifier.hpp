// The server's verification workers: each takes the next run record from its source (RunTickets
// leases them from the database, fairly across accounts) and plays it back in a
// `game-server verify FILE` child process under a CPU budget, then hands the verdict to the
// record's callback (on the worker's thread). The game keeps its managers in process-wide
// singletons, so each replay needs a process of its own; the budget is the kernel's CPU limit
// on that process, so a record that would play for hours costs no more than the budget.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct RecordVerdict {
    bool verified = false;
    // The verify command's line ("verified: score ..." or "rejected: reason"), or why the
    // check itself failed (over the budget, the program missing).
    std::string text;
};

class RecordVerifier {
public:
    struct Settings {
        // The program run as `program verify FILE`; game-server itself.
        std::string program;
        unsigned workers = 0;  // 0: one per core
        unsigned cpuSecondsPerRecord = 5;
    };
    struct Job {
        std::string file;
        // After the file on the verify command line (--seed N, --score S).
        std::vector<std::string> arguments;
        std::function<void(const RecordVerdict&)> done;
    };
    // The next record to check, or nothing when none waits; called on the workers' threads,
    // never throws.
    using Source = std::function<std::optional<Job>()>;

    // An idle worker asks the source again after `idle`, or at once when poked.
    RecordVerifier(Settings settings, Source next, std::chrono::milliseconds idle);
    // Lets the replays in progress finish, then stops the workers.
    ~RecordVerifier();
    RecordVerifier(const RecordVerifier&) = delete;
    RecordVerifier& operator=(const RecordVerifier&) = delete;

    // A record may be waiting: wakes an idle worker.
    void poke();

    // One record, on the calling thread.
    static RecordVerdict verifyNow(const Settings& settings, const std::string& file,
                                   const std::vector<std::string>& arguments = {});

private:
    void work();

    const Settings settings;
    const Source next;
    const std::chrono::milliseconds idle;
    std::mutex guard;
    std::condition_variable wake;
    std::size_t pokes = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace server
