// The server's check of run scores end to end, in one process: a game server on a throw-away
// SQLite file with the real verify program, runs played from its tickets by the game's own
// library (a tap on the start, a few lane changes, on to the game over), and their records
// uploaded over HTTP as the game uploads them. Figures: records verified per second on all
// cores (a burst of uploads, from the first upload to the last verdict), the latency from an
// upload to its verdict with 100 uploads a second, the same for honest players while one
// address floods records that claim endless runs at its rate limit, the replay speed counted
// from the verify processes' own CPU time (start-up and content load included), and record size
// per minute. Each figure comes with the one-minute load average at its end, since the machine
// may be shared.
#include "bench/support/ThrowAwayProfile.hpp"
#include "protocol/Base64.hpp"
#include "engine/core/HeadlessRunner.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/verify/RunRecorder.hpp"
#include "server/GameServer.hpp"
#include "server/common/Crypto.hpp"
#include "server/common/SystemClock.hpp"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Steady = std::chrono::steady_clock;
// Bench owns the server, the thread serving it and the HTTP client. Its runs method creates a
// player and a ticket for each run and lets playFrom turn the ticket's seed into a record, which
// upload then signs and posts. Verdicts come back through the server's log callback, where
// Verdicts stores the time under the record's id and wakes the waiting benchmark. BM_VerifyQueue
// plays all 800 runs before it measures, then sends 300 as a burst and 500 at a steady pace.
const std::string salt = "Bench-salt_0123456789ab";

struct Run {
    std::string token;
    std::string ticket;
    game::RunRecord record;
};

// A run played from the seed: the start tapped at 0.5 s, lane changes by the run's number.
game::RunRecord playFrom(std::uint64_t seed, int number) {
    bench::ThrowAwayProfile profile;
    engine::Engine engine;
    game::registerGameScenes(engine);
    game::RunRecorder recorder(engine, seed, "");
    engine::RunnerOptions options;
    // An upper limit of 7200 frames, two minutes at 60 steps a second, for a run that does not end
    // sooner.
    options.frames = 60 * 120;
    engine::HeadlessRunner runner(engine, options);
    // Each input is both applied to the engine and noted in the recorder, so the record holds the
    // inputs that were really played.
    const auto feed = [&](game::RunEvent event) {
        game::RunRecorder::apply(event, engine);
        recorder.note(event);
    };
    runner.setHooks({.beforeFrame =
                         [&](std::uint64_t frame) {
                             if (frame == 30) {
                                 game::RunEvent start;
                                 start.kind = game::RunEvent::Kind::Button;
                                 start.button = "StartArea";
                                 feed(start);
                             }
                             // One key press per run, at a frame and in a direction taken from its
                             // number. Run 7 presses Left at frame 60 + 30 * 2 = 120, two seconds
                             // in.
                             if (frame == static_cast<std::uint64_t>(60 + 30 * (number % 5)))
                                 feed(game::RunEvent::pressed(number % 2 ? engine::Key::Left : engine::Key::Right));
                         },
                     .fed = {},
                     .afterFrame =
                         [&](std::uint64_t) {
                             // The recorder must see the finished step before it is asked whether
                             // the record is written. The hook returns true for as long as it is
                             // not.
                             recorder.afterStep();
                             return !recorder.written();
                         }});
    std::string error;
    runner.run(error);
    return recorder.current();
}

// Turns log lines into verdict times. The server's callback writes here while the benchmark's
// thread waits, so the fields are used under the mutex.
class Verdicts {
public:
    void line(const std::string& text) {
        const auto at = text.find("run record ");
        const auto mark = text.find(" of player ");
        // Lines without both markers are other log output, and a refused record gets no entry, so
        // it does not count towards waitFor.
        if (at == std::string::npos || mark == std::string::npos || text.find(" refused: ") != std::string::npos) return;
        const std::lock_guard lock(guard);
        // The first marker is 11 characters long. In "run record abc of player 5" the markers
        // start at 0 and 14, so 3 characters from position 11 give "abc".
        const std::string id = text.substr(at + 11, mark - at - 11);
        // Keyed by id, so a second line for the same record moves its time but does not raise the
        // number of entries.
        times[id] = Steady::now();
        // A verdict with other wording is still timed above but not counted as verified.
        if (text.find(": verified: ") != std::string::npos) ++verified;
        changed.notify_all();
    }
    // The count is a total since the server started, not the number of new verdicts. Returns false
    // if the limit passes first.
    bool waitFor(std::size_t count, std::chrono::seconds limit) {
        std::unique_lock lock(guard);
        return changed.wait_for(lock, limit, [&] { return times.size() >= count; });
    }
    std::mutex guard;
    std::condition_variable changed;
    std::map<std::string, Steady::time_point> times;
    int verified = 0;
};

struct Bench {
    std::filesystem::path dir;
    server::ServerConfig config;
    server::SystemClock clock;
    Verdicts verdicts;
    std::unique_ptr<server::GameServer> server;
    std::thread serving;
    std::unique_ptr<httplib::Client> client;
    int port = 0;

    // rateLimited: the default limits per address, each upload from the address it names.
    explicit Bench(bool rateLimited = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-queue-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        config.port = 0;
        config.databaseUrl = "sqlite:" + (dir / "game.db").string();
        config.sqliteSynchronous = "normal";
        config.signingSalt = salt;
        config.threads = 8;
        if (rateLimited) {
            config.trustedProxies = {"127.0.0.1"};
        } else {
            config.rateLimitPerSecond = 0;
            config.accountsPerMinute = 0;
        }
        config.boards = "verified";
        config.ticketSecret = server::Crypto::newToken();
        config.recordDirectory = (dir / "records").string();
        config.verifyProgram = GAME_SERVER_BINARY;
        server = std::make_unique<server::GameServer>(config, clock, [this](const std::string& line) { verdicts.line(line); });
        port = server->bind();
        serving = std::thread([this] { server->serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    ~Bench() {
        server->stop();
        serving.join();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::vector<Run> runs(int count) {
        std::vector<Run> made;
        for (int i = 0; i < count; ++i) {
            Run run;
            run.token = server::Crypto::newToken();
            // The store is given only the token's hash, while the run keeps the token itself for
            // the Authorization header.
            const auto player = server->store().createPlayer("Runner", server::Crypto::sha256Hex(run.token), {});
            const auto ticket = server->api().runTickets().issue(player.id);
            run.ticket = ticket.text;
            // The record has to be played from the seed of the same ticket it is uploaded with,
            // since the server's replay starts from that ticket.
            run.record = playFrom(ticket.seed, i);
            made.push_back(std::move(run));
        }
        return made;
    }

    // Through `via` when given (a client of another thread), else the bench's own client.
    bool upload(const Run& run, const std::string& address = "", httplib::Client* via = nullptr) {
        httplib::Client& http = via ? *via : *client;
        const std::vector<std::uint8_t> bytes = run.record.encode();
        const std::string record = protocol::Base64::encode(std::string(bytes.begin(), bytes.end()));
        const std::string time = std::to_string(clock.now());
        const std::string value = std::to_string(run.record.score);
        httplib::Headers headers{{"Authorization", "Bearer " + run.token}};
        if (!address.empty()) headers.emplace("X-Forwarded-For", address);
        const auto reply = http.Post("//api/v1/run/record", headers,
                                        httplib::Params{{"ticket", run.ticket}, {"value", value}, {"record", record}, {"time", time},
                                                        {"hash", server::Crypto::md5Hex(salt + record + run.ticket + time + value)}});
        return reply && reply->status == 200;
    }

    // A ticket asked for over HTTP, as the flooder has to.
    std::string ticketFor(httplib::Client& http, const std::string& token, const std::string& address) {
        const auto reply = http.Post("//api/v1/run/ticket", {{"Authorization", "Bearer " + token}, {"X-Forwarded-For", address}},
                                        httplib::Params{});
        if (!reply || reply->status != 200) return "";
        const auto at = reply->body.find("\"ticket\":\"");
        return at == std::string::npos ? "" : reply->body.substr(at + 10, reply->body.find('"', at + 10) - at - 10);
    }
};

std::vector<double> latenciesOf(Verdicts& verdicts, const std::vector<std::pair<std::string, Steady::time_point>>& sent) {
    std::vector<double> latencies;
    const std::lock_guard lock(verdicts.guard);
    for (const auto& [id, at] : sent)
        if (const auto found = verdicts.times.find(id); found != verdicts.times.end())
            latencies.push_back(std::chrono::duration<double, std::milli>(found->second - at).count());
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

double percentile(const std::vector<double>& sorted, double p) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()))];
}

double loadAverage() {
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

// User and system time of child processes that have ended and been waited for; a child still
// running adds nothing yet. The benchmark uses the difference of two readings.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_VerifyQueue(benchmark::State& state) {
    for (auto _ : state) {
        Bench bench;
        const int burst = 300;
        const int steady = 500;
        const std::vector<Run> runs = bench.runs(burst + steady);
        double gameSeconds = 0.0, bytes = 0.0;
        for (int i = 0; i < burst; ++i) {
            gameSeconds += runs[i].record.endStep / 60.0;
            bytes += static_cast<double>(runs[i].record.encode().size());
        }

        // All cores: a burst, from the first upload to the last verdict.
        const double cpuBefore = childCpuSeconds();
        const auto started = Steady::now();
        int accepted = 0;
        for (int i = 0; i < burst; ++i) accepted += bench.upload(runs[i]) ? 1 : 0;
        bench.verdicts.waitFor(burst, std::chrono::seconds(600));
        const double burstSeconds = std::chrono::duration<double>(Steady::now() - started).count();
        const double cpu = childCpuSeconds() - cpuBefore;

        // 100 uploads a second, each timed from just before its upload to its verdict.
        std::vector<std::pair<std::string, Steady::time_point>> sent;
        const auto pace = Steady::now();
        for (int i = 0; i < steady; ++i) {
            std::this_thread::sleep_until(pace + std::chrono::milliseconds(10 * i));
            const auto at = Steady::now();
            if (bench.upload(runs[burst + i])) {
                sent.emplace_back(runs[burst + i].ticket.substr(0, 12), at);
                ++accepted;
            }
        }
        bench.verdicts.waitFor(burst + steady, std::chrono::seconds(600));
        const std::vector<double> latencies = latenciesOf(bench.verdicts, sent);
        state.counters["uploads_accepted"] = accepted;
        state.counters["verified"] = bench.verdicts.verified;
        state.counters["records_per_s_all_cores"] = burst / burstSeconds;
        state.counters["cores"] = std::thread::hardware_concurrency();
        state.counters["replay_game_s_per_cpu_s"] = gameSeconds / cpu;
        state.counters["mean_run_s"] = gameSeconds / burst;
        state.counters["latency_p50_ms_at_100_per_s"] = percentile(latencies, 0.5);
        state.counters["latency_p99_ms_at_100_per_s"] = percentile(latencies, 0.99);
        state.counters["latency_max_ms_at_100_per_s"] = latencies.empty() ? 0.0 : latencies.back();
        state.counters["record_bytes_per_min"] = bytes / (gameSeconds / 60.0);
        state.counters["load_1min"] = loadAverage();
    }
}
BENCHMARK(BM_VerifyQueue)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Honest players upload 100 records a second, each from an address of its own, while one
// address floods records that claim a run of 2^32-1 steps (each costs a worker its whole CPU
// budget) as fast as its rate limit lets it, from the ten accounts a minute of sign-ups gives.
void BM_VerifyQueueUnderFlood(benchmark::State& state) {
    for (auto _ : state) {
        Bench bench(true);
        const int honestCount = 300;
        const std::vector<Run> honest = bench.runs(honestCount);
        std::vector<Run> flooders = bench.runs(10);
        for (Run& run : flooders) run.record.endStep = 0xFFFFFFFFu;
        const std::string floodAddress = "203.0.113.66";
        std::atomic<bool> flooding{true};
        std::atomic<int> floodAccepted{0}, floodRefused{0};
        std::thread flood([&] {
            httplib::Client http("127.0.0.1", bench.port);
            for (std::size_t i = 0; flooding; ++i) {
                Run run = flooders[i % flooders.size()];
                run.ticket = bench.ticketFor(http, run.token, floodAddress);
                if (run.ticket.empty() || !bench.upload(run, floodAddress, &http)) {
                    ++floodRefused;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                } else {
                    ++floodAccepted;
                }
            }
        });
        // The workers are busy with the flood before the first honest upload.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::vector<std::pair<std::string, Steady::time_point>> sent;
        const auto pace = Steady::now();
        for (int i = 0; i < honestCount; ++i) {
            std::this_thread::sleep_until(pace + std::chrono::milliseconds(10 * i));
            const auto at = Steady::now();
            const std::string address = "198.51." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
            if (bench.upload(honest[static_cast<std::size_t>(i)], address)) sent.emplace_back(honest[static_cast<std::size_t>(i)].ticket.substr(0, 12), at);
        }
        const auto honestDone = [&] {
            const std::lock_guard lock(bench.verdicts.guard);
            for (const auto& [id, at] : sent)
                if (!bench.verdicts.times.count(id)) return false;
            return true;
        };
        for (int i = 0; i < 6000 && !honestDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        flooding = false;
        flood.join();
        const std::vector<double> latencies = latenciesOf(bench.verdicts, sent);
        state.counters["honest_uploads_accepted"] = static_cast<double>(sent.size());
        state.counters["honest_verdicts"] = static_cast<double>(latencies.size());
        state.counters["flood_uploads_accepted"] = floodAccepted.load();
        state.counters["flood_uploads_refused"] = floodRefused.load();
        state.counters["honest_p50_ms_under_flood"] = percentile(latencies, 0.5);
        state.counters["honest_p99_ms_under_flood"] = percentile(latencies, 0.99);
        state.counters["honest_max_ms_under_flood"] = latencies.empty() ? 0.0 : latencies.back();
        state.counters["load_1min"] = loadAverage();
    }
}
BENCHMARK(BM_VerifyQueueUnderFlood)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
