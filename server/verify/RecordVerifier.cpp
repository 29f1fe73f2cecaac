// The child gets its CPU limit between fork and exec; its standard output comes back through
// a pipe, of which only the first line counts.
#include "server/verify/RecordVerifier.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace server {

RecordVerifier::RecordVerifier(Settings given, Source source, std::chrono::milliseconds idleFor)
    : settings(std::move(given)), next(std::move(source)), idle(idleFor) {
    const unsigned count = settings.workers ? settings.workers : std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) threads.emplace_back([this] { work(); });
}

RecordVerifier::~RecordVerifier() {
    {
        const std::lock_guard lock(guard);
        stopping = true;
    }
    wake.notify_all();
    for (auto& thread : threads) thread.join();
}

void RecordVerifier::poke() {
    {
        const std::lock_guard lock(guard);
        ++pokes;
    }
    wake.notify_one();
}

void RecordVerifier::work() {
    for (;;) {
        {
            const std::lock_guard lock(guard);
            if (stopping) return;
        }
        std::optional<Job> job = next();
        if (!job) {
            // A poke that came while the source was asked is not lost: it is counted.
            std::unique_lock lock(guard);
            wake.wait_for(lock, idle, [this] { return stopping || pokes > 0; });
            if (pokes > 0) --pokes;
            continue;
        }
        const RecordVerdict verdict = verifyNow(settings, job->file, job->arguments);
        if (job->done) job->done(verdict);
    }
}

RecordVerdict RecordVerifier::verifyNow(const Settings& settings, const std::string& file,
                                        const std::vector<std::string>& arguments) {
    // Built before the fork: the child may not allocate.
    std::vector<const char*> argv{settings.program.c_str(), "verify", file.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return {false, "rejected: cannot start the replay (no pipe)"};
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return {false, "rejected: cannot start the replay (no process)"};
    }
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        // A replay outliving its server would hold a record whose lease another server takes over.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const rlimit budget{settings.cpuSecondsPerRecord, settings.cpuSecondsPerRecord + 1};
        setrlimit(RLIMIT_CPU, &budget);
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execv(settings.program.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(output[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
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
    const bool verified = WEXITSTATUS(status) == 0 && text.rfind("verified:", 0) == 0;
    if (text.empty()) text = verified ? "verified" : "rejected: the replay gave no verdict";
    return {verified, text};
}

}  // namespace server
