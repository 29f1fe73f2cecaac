// Shards, the status and path slots, and the families a scrape returns.
#include "server/metrics/Metrics.hpp"

#include <algorithm>
#include <limits>

namespace server {

namespace {

const std::array<const char*, Metrics::refusalKinds> refusalNames = {"rate", "size", "connections", "slow",
                                                                      "malformed"};

std::size_t shardOfThisThread(std::size_t shards) {
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t shard = next.fetch_add(1) % shards;
    return shard;
}

prometheus::ClientMetric::Label label(const std::string& name, const std::string& value) { return {name, value}; }

} // namespace

Metrics::Metrics(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string shown = path.starts_with("//") ? path.substr(1) : path;
        const auto known = std::find(names_.begin(), names_.end(), shown);
        const std::size_t slot = known == names_.end() ? names_.size() : static_cast<std::size_t>(known - names_.begin());
        if (known == names_.end()) {
            names_.push_back(shown);
        }
        slots_.emplace(path, slot);
        slots_.emplace("/" + shown, slot);
        slots_.emplace(shown, slot);
    }
    names_.push_back("other");
    for (std::size_t i = 0; i < shardCount; ++i) {
        shards_.push_back(std::make_unique<Shard>(names_.size() * statusSlots));
    }
}

Metrics::~Metrics() = default;

Metrics::Shard& Metrics::mine() { return *shards_[shardOfThisThread(shardCount)]; }

std::size_t Metrics::slotOf(int status) {
    const auto found = std::find(statuses.begin(), statuses.end(), status);
    return static_cast<std::size_t>(found - statuses.begin()); // statuses.size(): "other"
}

void Metrics::Histogram::add(std::chrono::nanoseconds took) {
    const double seconds = std::chrono::duration<double>(took).count();
    const auto bound = std::lower_bound(bounds.begin(), bounds.end(), seconds);
    counts[static_cast<std::size_t>(bound - bounds.begin())].fetch_add(1, std::memory_order_relaxed);
    nanoseconds.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, took.count())), std::memory_order_relaxed);
}

void Metrics::request(const std::string& path, int status, std::chrono::nanoseconds took) {
    const auto found = slots_.find(path);
    const std::size_t pathSlot = found == slots_.end() ? names_.size() - 1 : found->second;
    Shard& shard = mine();
    shard.requests[pathSlot * statusSlots + slotOf(status)].fetch_add(1, std::memory_order_relaxed);
    shard.latency.add(took);
}

void Metrics::refused(Refusal reason) {
    mine().refusals[static_cast<std::size_t>(reason)].fetch_add(1, std::memory_order_relaxed);
}

void Metrics::wrote(std::chrono::nanoseconds took) { mine().writes.add(took); }

void Metrics::collectHistogram(std::vector<prometheus::MetricFamily>& out, const std::string& name,
                               const std::string& help, Histogram Shard::*which) const {
    prometheus::ClientMetric metric;
    std::array<std::uint64_t, bounds.size() + 1> counts{};
    std::uint64_t nanoseconds = 0;
    for (const auto& shard : shards_) {
        const Histogram& histogram = (*shard).*which;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counts[i] += histogram.counts[i].load(std::memory_order_relaxed);
        }
        nanoseconds += histogram.nanoseconds.load(std::memory_order_relaxed);
    }
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        cumulative += counts[i];
        metric.histogram.bucket.push_back({cumulative, bounds[i]});
    }
    cumulative += counts.back();
    metric.histogram.bucket.push_back({cumulative, std::numeric_limits<double>::infinity()});
    metric.histogram.sample_count = cumulative;
    metric.histogram.sample_sum = static_cast<double>(nanoseconds) / 1e9;
    out.push_back({name, help, prometheus::MetricType::Histogram, {std::move(metric)}});
}

std::vector<prometheus::MetricFamily> Metrics::Collect() const {
    std::vector<prometheus::MetricFamily> out;

    prometheus::MetricFamily requests{"lantern_http_requests_total", "Requests answered, by path and status",
                                      prometheus::MetricType::Counter, {}};
    std::vector<std::uint64_t> sums(names_.size() * statusSlots, 0);
    for (const auto& shard : shards_) {
        for (std::size_t i = 0; i < sums.size(); ++i) {
            sums[i] += shard->requests[i].load(std::memory_order_relaxed);
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (sums[i] == 0) {
            continue;
        }
        const std::size_t status = i % statusSlots;
        prometheus::ClientMetric metric;
        metric.label = {label("path", names_[i / statusSlots]),
                        label("status", status < statuses.size() ? std::to_string(statuses[status]) : "other")};
        metric.counter.value = static_cast<double>(sums[i]);
        requests.metric.push_back(std::move(metric));
    }
    out.push_back(std::move(requests));

    collectHistogram(out, "lantern_http_request_duration_seconds", "Time from a whole request to its reply",
                     &Shard::latency);

    prometheus::MetricFamily refusals{"lantern_refusals_total", "Requests and connections refused, by reason",
                                      prometheus::MetricType::Counter, {}};
    for (std::size_t kind = 0; kind < refusalKinds; ++kind) {
        std::uint64_t sum = 0;
        for (const auto& shard : shards_) {
            sum += shard->refusals[kind].load(std::memory_order_relaxed);
        }
        prometheus::ClientMetric metric;
        metric.label = {label("reason", refusalNames[kind])};
        metric.counter.value = static_cast<double>(sum);
        refusals.metric.push_back(std::move(metric));
    }
    out.push_back(std::move(refusals));

    collectHistogram(out, "lantern_db_write_duration_seconds", "Write transactions, their commit included",
                     &Shard::writes);

    const auto gauge = [&out](const std::string& name, const std::string& help, double value) {
        prometheus::ClientMetric metric;
        metric.gauge.value = value;
        out.push_back({name, help, prometheus::MetricType::Gauge, {std::move(metric)}});
    };
    if (gauges_.openConnections) {
        gauge("lantern_http_open_connections", "Client connections open now",
              static_cast<double>(gauges_.openConnections()));
    }
    if (gauges_.verifyQueue) {
        gauge("lantern_verify_queue_length", "Run records waiting for their verdict",
              static_cast<double>(gauges_.verifyQueue()));
    }
    if (gauges_.verified || gauges_.rejected) {
        prometheus::MetricFamily verdicts{"lantern_verify_verdicts_total", "Verdicts on run records since the start",
                                          prometheus::MetricType::Counter, {}};
        for (const auto& [name, source] : {std::pair{"verified", gauges_.verified}, std::pair{"rejected", gauges_.rejected}}) {
            prometheus::ClientMetric metric;
            metric.label = {label("verdict", name)};
            metric.counter.value = source ? static_cast<double>(source()) : 0.0;
            verdicts.metric.push_back(std::move(metric));
        }
        out.push_back(std::move(verdicts));
    }
    return out;
}

} // namespace server
