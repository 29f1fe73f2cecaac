// The child gets its CPU limit between fork and exec; its standard output comes back through
// a pipe, of which only the first line counts.
#include "server/verify/RecordVerifier.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace server {

// Checks record files by running an external program on each, with a fixed set of threads that
// take jobs from one shared queue. Each worker blocks in verifyNow while its child process runs,
// so the number of threads bounds how many replays run at once. The queue and the stop flag share
// one mutex, which is not held during a replay or a callback. With no worker count set, there is
// one thread per hardware thread, and at least one if that number is unknown.
RecordVerifier::RecordVerifier(Settings given) : settings(std::move(given)) {
    const unsigned count = settings.workers ? settings.workers : std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) threads.emplace_back([this] { work(); });
}

// Workers leave only once the queue is empty, so destruction waits for every queued job to run;
// calling dropWaiting first shortens that to the replays already under way.
RecordVerifier::~RecordVerifier() {
    {
        const std::lock_guard lock(guard);
        stopping = true;
    }
    wake.notify_all();
    for (auto& thread : threads) thread.join();
}

void RecordVerifier::submit(std::string file, Callback done, std::vector<std::string> arguments) {
    {
        const std::lock_guard lock(guard);
        jobs.push_back({std::move(file), std::move(done), std::move(arguments)});
    }
    wake.notify_one();
}

std::size_t RecordVerifier::waiting() const {
    const std::lock_guard lock(guard);
    return jobs.size();
}

// The callbacks of dropped jobs are never called, and jobs a worker has already taken carry on.
std::size_t RecordVerifier::dropWaiting() {
    const std::lock_guard lock(guard);
    const std::size_t dropped = jobs.size();
    jobs.clear();
    return dropped;
}

void RecordVerifier::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(guard);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        const RecordVerdict verdict = verifyNow(settings, job.file, job.arguments);
        // Runs on the worker thread with the lock released, so a callback may submit further jobs.
        // It must not throw, since an exception leaving a thread function ends the process.
        if (job.done) job.done(job.file, verdict);
    }
}

RecordVerdict RecordVerifier::verifyNow(const Settings& settings, const std::string& file,
                                        const std::vector<std::string>& arguments) {
    // Built before the fork: the child may not allocate.
    std::vector<const char*> argv{settings.program.c_str(), "verify", file.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    int output[2];
    // Close-on-exec keeps children forked by other workers from holding this pipe's write end
    // open, which would delay the end of file the read loop waits for.
    if (pipe2(output, O_CLOEXEC) != 0) return {false, "rejected: cannot start the replay (no pipe)"};
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return {false, "rejected: cannot start the replay (no process)"};
    }
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        const rlimit budget{settings.cpuSecondsPerRecord, settings.cpuSecondsPerRecord + 1};
        setrlimit(RLIMIT_CPU, &budget);
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execv(settings.program.c_str(), const_cast<char* const*>(argv.data()));
        // Reached only if execv failed; the parent reads status 127 as a replay that did not run.
        _exit(127);
    }
    // While the parent held its own write end, read would never report end of file.
    close(output[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Output past the cap is still read but thrown away, so a talkative child does not block
        // on a full pipe. The size is tested before appending, so text can reach 4095 + 512 = 4607
        // bytes.
        if (text.size() < 4096) text.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (const auto end = text.find('\n'); end != std::string::npos) text.resize(end);
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return {false, "rejected: the replay ran over its budget of " + std::to_string(settings.cpuSecondsPerRecord) + " CPU seconds"};
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return {false, "rejected: the replay did not run (" + settings.program + ")"};
    // Both signs are needed: exit status 0 with any other first line is still a rejection, and so
    // is a "verified:" line followed by a non-zero exit.
    const bool verified = WEXITSTATUS(status) == 0 && text.rfind("verified:", 0) == 0;
    if (text.empty()) text = verified ? "verified" : "rejected: the replay gave no verdict";
    return {verified, text};
}

}  // namespace server
