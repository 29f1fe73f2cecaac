// The verification workers: verdicts from the verify program's first line and exit code, a
// replay stopped at its CPU budget, a program that does not start, every record of the source
// answered (also after it ran dry and was poked), and the real game-server refusing a file
// that is no record.
#include "server/verify/RecordVerifier.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Checks the verifier against throw-away shell scripts that play the verify program. `Scripts`
// owns a temporary directory and writes the executables into it, removing all of it at the end.
// One test asks for verdicts directly through `verifyNow`; the other queues records for worker
// threads, whose callbacks fill shared counters, and then calls the built game-server.
struct Scripts {
    std::filesystem::path dir;
    Scripts() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-verifier-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~Scripts() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // A stand-in for the verify program with that shell body.
    std::string program(const std::string& name, const std::string& body) const {
        const auto path = dir / name;
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0700);
        return path.string();
    }
};

server::RecordVerifier::Settings settingsOf(const std::string& program, unsigned workers, unsigned cpuSeconds) {
    server::RecordVerifier::Settings settings;
    settings.program = program;
    settings.workers = workers;
    settings.cpuSecondsPerRecord = cpuSeconds;
    return settings;
}

}  // namespace

TEST(RecordVerifier, VerdictsComeFromTheVerifyProgramWithinItsBudget) {
    const Scripts scripts;
    struct Case {
        const char* name;
        std::string body;
        bool verified;
        std::string text;
    };
    const Case cases[] = {
        {"accepted", "echo 'verified: score 5, coins 1'; echo more", true, "verified: score 5, coins 1"},
        {"rejected", "echo 'rejected: the replay diverged'; exit 1", false, "rejected: the replay diverged"},
        {"a verified line with a failing exit", "echo 'verified: score 5'; exit 3", false, "verified: score 5"},
        {"silent", "exit 1", false, "rejected: the replay gave no verdict"},
        {"over budget", "while :; do :; done", false, "rejected: the replay ran over its budget of 1 CPU seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const server::RecordVerifier::Settings settings = settingsOf(scripts.program("verify", c.body), 1, 1);
        const server::RecordVerdict verdict = server::RecordVerifier::verifyNow(settings, "run.rec");
        EXPECT_EQ(verdict.verified, c.verified);
        EXPECT_EQ(verdict.text, c.text);
    }
    const server::RecordVerdict missing = server::RecordVerifier::verifyNow(settingsOf("/nonexistent/game-server", 1, 1), "run.rec");
    EXPECT_FALSE(missing.verified);
    EXPECT_EQ(missing.text, "rejected: the replay did not run (/nonexistent/game-server)");
}

TEST(RecordVerifier, WorkersAnswerEveryRecordOfTheirSourceAndTheRealProgramRefusesANonRecord) {
    const Scripts scripts;
    // Each stand-in replay names the file it was given.
    const std::string program = scripts.program("verify", "echo \"verified: $2\"");
    std::atomic<int> verified{0};
    std::mutex seenGuard;
    std::set<std::string> seen;
    const auto waitUntilSeen = [&](std::size_t count) {
        for (;;) {
            {
                const std::lock_guard lock(seenGuard);
                if (seen.size() >= count) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    std::mutex sourceGuard;
    int handedOut = 0;
    bool dry = true;
    {
        // The source runs dry after six records; a poke brings the idle workers back long
        // before their hour-long idle wait ends.
        server::RecordVerifier verifier(
            settingsOf(program, 3, 2),
            [&]() -> std::optional<server::RecordVerifier::Job> {
                const std::lock_guard lock(sourceGuard);
                if (handedOut >= 12 || (handedOut == 6 && dry)) return std::nullopt;
                const std::string file = "run" + std::to_string(handedOut++) + ".rec";
                return server::RecordVerifier::Job{file, {}, [&, file](const server::RecordVerdict& verdict) {
                                                       if (verdict.verified && verdict.text == "verified: " + file) ++verified;
                                                       const std::lock_guard seenLock(seenGuard);
                                                       seen.insert(file);
                                                   }};
            },
            std::chrono::hours(1));
        waitUntilSeen(6);
        {
            const std::lock_guard lock(sourceGuard);
            dry = false;
        }
        verifier.poke();
        waitUntilSeen(12);
    }
    EXPECT_EQ(verified, 12);
    EXPECT_EQ(seen.size(), 12u);

    const auto notARecord = scripts.dir / "notes.txt";
    std::ofstream(notARecord) << "a score of a million\n";
    const server::RecordVerdict verdict = server::RecordVerifier::verifyNow(settingsOf(GAME_SERVER_BINARY, 1, 10), notARecord.string());
    EXPECT_FALSE(verdict.verified);
    EXPECT_EQ(verdict.text, "rejected: " + notARecord.string() + ": not a run record of this format");
}

// The parent's limits hold whatever the replay does, and its temporary directory (the replay's
// TMPDIR and --directory) is gone however it ended.
TEST(RecordVerifier, TheReplayRunsInASandboxItsParentClearsAway) {
    const Scripts scripts;
    const auto temporary = scripts.dir / "replays";
    std::filesystem::create_directories(temporary);
    struct Case {
        const char* name;
        std::string body;
        std::string text;
        // Long enough elsewhere for a loaded machine to spend the CPU second.
        unsigned wallSeconds = 120;
    };
    const Case cases[] = {
        {"starts a program", "/bin/echo 'verified: a program ran'", "rejected: the replay gave no verdict"},
        {"waits for ever", "exec sleep 1000", "rejected: the replay ran over its budget of 2 seconds", 2},
        {"fills the disk", "printf '%2000000s' x > \"$TMPDIR/big\"; echo 'verified: written'",
         "rejected: the replay wrote past its file-size limit"},
        {"leaves files and spins", "echo x > \"$TMPDIR/left\"; while :; do :; done",
         "rejected: the replay ran over its budget of 1 CPU seconds"},
        {"plays in the directory it was given",
         "test \"$5\" = --directory && test \"$6\" = \"$TMPDIR\" && test -d \"$6\" && echo 'verified: given'", "verified: given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server::RecordVerifier::Settings settings = settingsOf(scripts.program("verify", c.body), 1, 1);
        settings.wallSecondsPerRecord = c.wallSeconds;
        settings.fileMegabytes = 1;
        settings.temporaryRoot = temporary.string();
        const server::RecordVerdict verdict = server::RecordVerifier::verifyNow(settings, "run.rec", {"--seed", "7"});
        EXPECT_EQ(verdict.text, c.text);
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
    }
}
