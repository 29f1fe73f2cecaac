// What talking to the server costs a frame: one frame of the "Game" scene at top speed while
// 16 requests are in flight against a local server (each finished one is replaced at once,
// so the transfers, the replies and the new sends all fall into the frames), beside the same
// frame with none. The ratio of the two and the allocations per frame are printed; frames
// with no request in flight must allocate nothing.
// The local servers are loopback sockets, one answering every request with a small reply and
// one holding every connection open unanswered (the pure cost of transfers waiting): the cost
// measured is the game's side only.
#include "bench/support/CountingAllocator.hpp"
#include "bench/support/RunningGame.hpp"
#include "game/backend/ServerComponent.hpp"
#include "game/run/LevelManager.hpp"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class AnsweringServer {
public:
    explicit AnsweringServer(bool answers = true) : answers(answers) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 128);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { serve(); });
    }
    ~AnsweringServer() {
        running = false;
        worker.join();
        for (const int connection : held) ::close(connection);
        ::close(listener);
    }
    AnsweringServer(const AnsweringServer&) = delete;
    AnsweringServer& operator=(const AnsweringServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    void serve() {
        static constexpr char reply[] =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 20\r\nConnection: close\r\n\r\n"
            "{\"result\":\"success\"}";
        char buffer[4096];
        while (running) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) continue;
            if (!answers) {
                held.push_back(connection);
                continue;
            }
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd readable{connection, POLLIN, 0};
                if (::poll(&readable, 1, 1000) <= 0) break;
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            ::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    const bool answers;
    std::vector<int> held;
    int listener = -1;
    int port = 0;
    std::atomic<bool> running{true};
    std::thread worker;
};

// One game for every case, so each measures the same scene at the same top speed.
struct PointedAt {
    explicit PointedAt(const AnsweringServer& server) {
        game::ServerSettings settings;
        settings.baseUrl = server.baseUrl();
        settings.salt = "Bench-Salt-0123456789ab";
        game::ServerComponent::useSettings(settings);
    }
};
struct Shared {
    AnsweringServer answering;
    AnsweringServer holding{false};
    PointedAt settings{answering};
    bench::RunningGame game{3};
};
Shared& shared() {
    static Shared instance;
    return instance;
}

double frameMicrosWithout = 0.0;

// range(0): requests kept in flight; range(1): 1 when the server answers them (each finished
// one is replaced), 0 when it holds them open without an answer.
void BM_RunFrameWithRequestsInFlight(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    const bool answered = state.range(1) != 0;
    Shared& all = shared();
    game::ServerComponent& layer = *game::ServerComponent::Instance;
    const std::string url = (answered ? all.answering : all.holding).baseUrl() + "api/v1/user/config";
    int inFlight = 0;
    std::uint64_t finished = 0;
    const auto topUp = [&] {
        while (inFlight < wanted) {
            ++inFlight;
            game::Parameters parameters;
            layer.send<game::ServerResponse>(
                url, "GET", &parameters,
                [&](const game::ServerResponse&) {
                    --inFlight;
                    ++finished;
                },
                [&](const std::string&) {
                    --inFlight;
                    ++finished;
                },
                false);
        }
    };
    for (int i = 0; i < 60; ++i) {
        topUp();
        all.game.step();
    }
    const std::uint64_t before = bench::allocationCount();
    const std::uint64_t finishedBefore = finished;
    std::uint64_t frames = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        topUp();
        all.game.step();
        ++frames;
    }
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() / static_cast<double>(frames);
    if (wanted == 0) frameMicrosWithout = micros;
    else if (frameMicrosWithout > 0.0) state.counters["ratio_to_none"] = micros / frameMicrosWithout;
    state.counters["in_flight"] = static_cast<double>(layer.inFlight());
    state.counters["replies_per_frame"] = static_cast<double>(finished - finishedBefore) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    state.counters["speed"] = game::LevelManager::Instance->movementSpeed;
    layer.stopAll();
}
BENCHMARK(BM_RunFrameWithRequestsInFlight)
    ->ArgNames({"requests", "answered"})
    ->Args({0, 1})
    ->Args({16, 1})
    ->Args({16, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The request layer alone in an empty scene, nothing in flight: a frame is one poll of the
// web client, which must neither allocate nor take noticeable time.
void BM_IdleRequestLayerFrame(benchmark::State& state) {
    engine::Engine engine;
    game::ServerComponent::ensure(engine);
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    const std::uint64_t before = bench::allocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        engine.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleRequestLayerFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
