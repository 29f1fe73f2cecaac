// The frame of the running "Game" scene with the web client polled once a frame, as the frame
// loop does, first with nothing in flight and then, in the same run, with a hostile server
// sending replies of 100 MB, dripping a byte a second and answering with a redirect loop
// (each request sent again at the next whole second of frames after it failed). The ratio shows what the hostile server costs
// a frame; the requests failed are counted.
#include "bench/support/RunningGame.hpp"
#include "engine/net/WebClient.hpp"
#include "tests/support/HostileServer.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

void BM_FrameWithAHostileServer(benchmark::State& state) {
    bench::RunningGame game(11, true);
    const engine::testing::HostileServer server(engine::testing::hostileAnswers());
    engine::WebClient client({.maxReplyBytes = 4 * 1024 * 1024, .maxRequestTime = std::chrono::milliseconds(2000)});
    constexpr int frames = 1200;
    auto timeFrames = [&](auto&& eachFrame) {
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            eachFrame(i);
            client.poll();
            game.step();
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count() / frames;
    };
    const char* paths[] = {"/huge-announced", "/huge-unannounced", "/drip", "/loop"};
    std::vector<engine::WebRequest> requests(std::size(paths));
    int failed = 0;
    double quiet = 0.0;
    double hostile = 0.0;
    for (auto _ : state) {
        quiet = timeFrames([](int) {});
        hostile = timeFrames([&](int frame) {
            if (frame % 60 != 0) return;
            for (std::size_t i = 0; i < requests.size(); ++i) {
                if (requests[i] && !requests[i].isDone()) continue;
                if (requests[i] && !requests[i].succeeded()) ++failed;
                requests[i] = client.send({.url = server.url(paths[i])});
            }
        });
    }
    for (engine::WebRequest& request : requests) request.release();
    state.counters["quiet_frame_us"] = quiet;
    state.counters["hostile_frame_us"] = hostile;
    state.counters["hostile_over_quiet"] = hostile / quiet;
    state.counters["requests_failed"] = failed;
}
BENCHMARK(BM_FrameWithAHostileServer)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
