// The server's counters for Prometheus: requests by path and status, their latency, refusals
// by reason, write-transaction (commit) latency, and gauges read when scraped (open
// connections, the verification queue and its verdicts). Counting is a relaxed atomic add on
// the calling thread's own shard, so the event loops and workers share no lock and rarely a
// cache line; a scrape sums the shards. GameServer owns it and serves it through
// prometheus-cpp's exposer; GameApi and GameStore report to it.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

class Metrics final : public prometheus::Collectable {
public:
    enum class Refusal { Rate, Size, Connections, Slow, Malformed };
    static constexpr std::size_t refusalKinds = 5;

    // Read at each scrape; any may be empty.
    struct Gauges {
        std::function<std::size_t()> openConnections;
        std::function<std::int64_t()> verifyQueue;
        std::function<std::uint64_t()> verified;
        std::function<std::uint64_t()> rejected;
    };

    // `paths` are the paths requests are counted by; both spellings of a path ("/x" and "//x")
    // count as the first, and any other path as "other", so clients cannot grow the series.
    explicit Metrics(const std::vector<std::string>& paths);
    ~Metrics() override;
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    void setGauges(Gauges gauges) { gauges_ = std::move(gauges); }

    void request(const std::string& path, int status, std::chrono::nanoseconds took);
    void refused(Refusal reason);
    void wrote(std::chrono::nanoseconds took);

    std::vector<prometheus::MetricFamily> Collect() const override;

    // Upper bounds of the latency histograms, in seconds.
    static constexpr std::array<double, 14> bounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                      0.025,  0.05,    0.1,    0.25,  0.5,    1,     2.5};
    // Replies are counted under these statuses; any other under "other".
    static constexpr std::array<int, 16> statuses = {200, 400, 401, 403, 404, 405, 408, 409,
                                                     413, 429, 431, 500, 501, 502, 503, 504};

private:
    struct Histogram {
        std::array<std::atomic<std::uint64_t>, bounds.size() + 1> counts{}; // the last: above every bound
        std::atomic<std::uint64_t> nanoseconds{0};
        void add(std::chrono::nanoseconds took);
    };
    struct alignas(64) Shard {
        explicit Shard(std::size_t cells) : requests(cells) {}
        std::vector<std::atomic<std::uint64_t>> requests; // path-major, status-minor
        Histogram latency;
        Histogram writes;
        std::array<std::atomic<std::uint64_t>, refusalKinds> refusals{};
    };
    static constexpr std::size_t shardCount = 32;
    static constexpr std::size_t statusSlots = statuses.size() + 1;

    Shard& mine();
    static std::size_t slotOf(int status);
    void collectHistogram(std::vector<prometheus::MetricFamily>& out, const std::string& name, const std::string& help,
                          Histogram Shard::*which) const;

    std::vector<std::string> names_; // index: path slot; the last is "other"
    std::unordered_map<std::string, std::size_t> slots_;
    std::vector<std::unique_ptr<Shard>> shards_;
    Gauges gauges_;
};

} // namespace server
