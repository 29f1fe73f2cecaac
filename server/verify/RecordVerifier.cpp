// The child is set up between fork and exec with async-signal-safe calls only: everything it
// needs (arguments, environment, the seccomp filter) is built before the fork. Its standard
// output comes back through a pipe, of which only the first line counts; the parent watches
// that pipe and the child's pidfd against the wall-clock deadline.
#include "server/verify/RecordVerifier.hpp"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace server {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitized = true;
#else
constexpr bool addressSanitized = false;
#endif
#else
constexpr bool addressSanitized = false;
#endif

#if defined(__x86_64__)
constexpr std::uint32_t auditArch = AUDIT_ARCH_X86_64;
constexpr int forkCall = __NR_fork;
constexpr int vforkCall = __NR_vfork;
#elif defined(__aarch64__)
constexpr std::uint32_t auditArch = AUDIT_ARCH_AARCH64;
// This architecture has clone alone.
constexpr int forkCall = __NR_clone;
constexpr int vforkCall = __NR_clone;
#else
#error "the replay's process filter knows x86-64 and AArch64 only"
#endif

// No new processes: clone only for threads (CLONE_THREAD), clone3 answered "not there" so the
// C library falls back to clone, fork and vfork refused. Once the filter is in, nothing can
// take it away, and it stays across the exec of the verify program.
const sock_fprog& noNewProcesses() {
    static sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, auditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        // x32 calls on x86-64 carry this bit; none is needed.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 10, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(forkCall), 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(vforkCall), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    static const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return filter;
}

// The replay's environment: the server's, with TMPDIR at the replay's directory and, in a
// sanitizer build, the memory limit as the sanitizer's own (its leak check runs a helper
// that is no thread, which the filter refuses).
std::vector<std::string> replayEnvironment(const std::string& directory, unsigned memoryMegabytes) {
    std::vector<std::string> environment;
    std::string sanitizer;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("TMPDIR=")) continue;
        if (addressSanitized && text.starts_with("ASAN_OPTIONS=")) {
            sanitizer = text.substr(13);
            continue;
        }
        environment.emplace_back(text);
    }
    environment.push_back("TMPDIR=" + directory);
    if (addressSanitized)
        environment.push_back("ASAN_OPTIONS=" + sanitizer + (sanitizer.empty() ? "" : ":") +
                              "detect_leaks=0:hard_rss_limit_mb=" + std::to_string(memoryMegabytes));
    return environment;
}

std::string makeDirectory(const std::string& root) {
    std::error_code error;
    const std::filesystem::path base = root.empty() ? std::filesystem::temp_directory_path(error) : std::filesystem::path(root);
    std::string pattern = (base / "lantern-replay-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

RecordVerifier::RecordVerifier(Settings given, Source source, std::chrono::milliseconds idleFor)
    : settings(std::move(given)), next(std::move(source)), idle(idleFor) {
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
    const std::string directory = makeDirectory(settings.temporaryRoot);
    if (directory.empty()) return {false, "rejected: cannot start the replay (no temporary directory)"};
    struct Removal {
        const std::string& directory;
        ~Removal() {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    } const removal{directory};

    std::vector<const char*> argv{settings.program.c_str(), "verify", file.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back("--directory");
    argv.push_back(directory.c_str());
    argv.push_back(nullptr);
    const std::vector<std::string> environment = replayEnvironment(directory, settings.memoryMegabytes);
    std::vector<const char*> envp;
    for (const std::string& entry : environment) envp.push_back(entry.c_str());
    envp.push_back(nullptr);
    const rlim_t memory = static_cast<rlim_t>(settings.memoryMegabytes) << 20;
    const rlim_t fileSize = static_cast<rlim_t>(settings.fileMegabytes) << 20;
    const sock_fprog& filter = noNewProcesses();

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
        // Its own process group, so the parent's kill reaches whatever it might leave.
        setpgid(0, 0);
        const rlimit cpu{settings.cpuSecondsPerRecord, settings.cpuSecondsPerRecord + 1};
        const rlimit files{fileSize, fileSize};
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_FSIZE, &files) != 0 || setrlimit(RLIMIT_CORE, &none) != 0)
            _exit(126);
        if (!addressSanitized && memory > 0) {
            const rlimit space{memory, memory};
            if (setrlimit(RLIMIT_AS, &space) != 0) _exit(126);
        }
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
            _exit(126);
        dup2(output[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execve(settings.program.c_str(), const_cast<char* const*>(argv.data()), const_cast<char* const*>(envp.data()));
        _exit(127);
    }
    setpgid(child, child);
    close(output[1]);
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.wallSecondsPerRecord);
    std::string text;
    bool outputOpen = true;
    bool overTime = false;
    for (bool done = false; !done;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overTime = true;
            break;
        }
        pollfd watched[2] = {{exited, POLLIN, 0}, {outputOpen ? output[0] : -1, POLLIN, 0}};
        if (poll(watched, 2, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 && errno != EINTR) break;
        if (watched[1].revents) {
            char buffer[512];
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got > 0 && text.size() < 4096) text.append(buffer, static_cast<std::size_t>(got));
            if (got == 0 || (got < 0 && errno != EINTR)) outputOpen = false;
        }
        // The output is read to its end first, unless something the replay left holds it open.
        done = watched[0].revents && (!outputOpen || !watched[1].revents);
        if (exited < 0 && !outputOpen) done = true;
    }
    close(output[0]);
    // Before the child is reaped its process group cannot be anyone else's.
    killpg(child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (exited >= 0) close(exited);
    const long peak = usage.ru_maxrss;
    if (const auto end = text.find('\n'); end != std::string::npos) text.resize(end);
    if (overTime)
        return {false, "rejected: the replay ran over its budget of " + std::to_string(settings.wallSecondsPerRecord) + " seconds", peak};
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return {false, "rejected: the replay ran over its budget of " + std::to_string(settings.cpuSecondsPerRecord) + " CPU seconds", peak};
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
        return {false, "rejected: the replay wrote past its file-size limit", peak};
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126)
        return {false, "rejected: the replay did not run (" + settings.program + ")", peak};
    const bool verified = WEXITSTATUS(status) == 0 && text.rfind("verified:", 0) == 0;
    // The sanitizer's limit ends the replay without a word; the address-space limit makes an
    // allocation fail, which the verify command reports itself.
    if (text.empty() && settings.memoryMegabytes > 0 && peak >= static_cast<long>(settings.memoryMegabytes) * 1024 * 9 / 10)
        text = "rejected: the replay ran over its memory limit of " + std::to_string(settings.memoryMegabytes) + " MB";
    if (text.empty()) text = verified ? "verified" : "rejected: the replay gave no verdict";
    return {verified, text, peak};
}

}  // namespace server
