// The server's verification workers: each takes the next run record from its source (RunTickets
// leases them from the database, fairly across accounts) and plays it back in a
// `game-server verify FILE` child process, then hands the verdict to the record's callback (on
// the worker's thread). The game keeps its managers in process-wide singletons, so each replay
// needs a process of its own, and that process is the sandbox: before it starts, its parent
// sets its CPU, memory and file-size limits, forbids it new processes and makes the temporary
// directory it plays in; it kills a replay that outlives its wall-clock budget, with anything
// it left running, and removes the directory however the replay ended.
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
    // The replay's peak resident memory.
    long peakKilobytes = 0;
};

class RecordVerifier {
public:
    struct Settings {
        // The program run as `program verify FILE`; game-server itself.
        std::string program;
        unsigned workers = 0;  // 0: one per core
        unsigned cpuSecondsPerRecord = 5;
        // A replay still running after this long is killed, whatever it waits for; well above
        // the CPU budget, so a busy machine does not cut an honest replay short.
        unsigned wallSecondsPerRecord = 60;
        // The replay's address space (its resident memory in a sanitizer build, whose shadow
        // memory reserves terabytes of addresses) and the largest file it may write.
        unsigned memoryMegabytes = 1024;
        unsigned fileMegabytes = 16;
        // Where each replay's temporary directory is made; empty: the system's.
        std::string temporaryRoot;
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

    // One record, on the calling thread. The verify program is given `--directory DIR` after
    // the arguments, the directory it may write in.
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
