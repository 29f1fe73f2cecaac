// Wiring of the server's parts and of the HTTP layer's limits.
#include "server/GameServer.hpp"

#include "server/common/AddressKey.hpp"
#include "server/storage/Migrations.hpp"

#include <chrono>
#include <stdexcept>

namespace server {

namespace {

Metrics::Refusal refusalKind(HttpRefusal reason) {
    switch (reason) {
    case HttpRefusal::HeadersTooLarge:
    case HttpRefusal::BodyTooLarge:
        return Metrics::Refusal::Size;
    case HttpRefusal::TooSlow:
        return Metrics::Refusal::Slow;
    case HttpRefusal::ServerFull:
    case HttpRefusal::AddressFull:
        return Metrics::Refusal::Connections;
    case HttpRefusal::Unreadable:
    case HttpRefusal::TransferCoding:
    case HttpRefusal::HandlerFailed:
        break;
    }
    return Metrics::Refusal::Malformed;
}

} // namespace

GameServer::GameServer(const ServerConfig& config, const Clock& clock, AccessLog::Sink logSink)
    : config_(config),
      log_(true, std::move(logSink), 2, config.logFormat == "json" ? AccessLog::Format::Json : AccessLog::Format::Text) {
    config_.validate();
    database_ = Database::open(config_.databaseUrl,
                               {config_.dbConnections, config_.sqliteSynchronous, config_.loopDbConnections});
    const int version = Migrations::apply(*database_);
    log_.note("database schema at version " + std::to_string(version));
    store_ = std::make_unique<GameStore>(*database_, clock, std::chrono::milliseconds(config_.boardCacheMs));
    geo_ = std::make_unique<GeoLocator>(config_.geoipCountryV4, config_.geoipCountryV6, config_.geoipCity);
    if (!geo_->hasCountries()) {
        log_.note("no GeoIP country database found; players get no location");
    }
    api_ = std::make_unique<GameApi>(*store_, config_, clock, *geo_, log_);
    // Without an endpoint nothing is counted at all, so metrics off costs exactly nothing.
    if (!config_.metricsListen.empty()) {
        metrics_ = std::make_shared<Metrics>(api_->paths());
        api_->reportTo(metrics_.get());
        store_->observeWrites([metrics = metrics_.get()](std::chrono::nanoseconds took) { metrics->wrote(took); });
    }
    if (!config_.webRoot.empty()) {
        site_ = std::make_unique<StaticFiles>(config_.webRoot);
    }
    HttpLimits limits;
    limits.perRequest = std::chrono::seconds(config_.requestTimeoutSeconds);
    limits.firstByte = std::chrono::seconds(config_.firstByteTimeoutSeconds);
    limits.connections.total = static_cast<std::size_t>(config_.maxConnections);
    limits.connections.perAddress = static_cast<std::size_t>(config_.connectionsPerAddress);
    // Behind a proxy every player arrives through the proxy's few connections.
    for (const std::string& proxy : config_.trustedProxies) {
        limits.connections.unlimited.insert(AddressKey::canonical(proxy));
    }
    http_ = std::make_unique<HttpServer>(
        HttpHandlers{[this](HttpRequest& request) { return handle(request); },
                     [this](HttpRequest& request) { return api_->answerAtOnce(request); },
                     [this](HttpRequest& request, const boost::asio::any_io_executor& loop, HttpHandlers::Reply reply) {
                         return api_->answerLater(request, loop, std::move(reply));
                     },
                     [this](HttpRefusal reason, int status, const std::string& message) {
                         // A handler that threw is a fault of ours, not a refusal of the client.
                         if (metrics_ && reason != HttpRefusal::HandlerFailed) {
                             metrics_->refused(refusalKind(reason));
                         }
                         return GameApi::refusal(status, message);
                     }},
        limits,
        config_.eventLoops, config_.threads, HttpTls{config_.tlsCertificate, config_.tlsKey});
    if (metrics_) {
        metrics_->setGauges({[this] { return http_->openConnections(); },
                             [this] { return std::int64_t{api_->runTickets().pending()}; },
                             [this] { return api_->runTickets().verdicts(true); },
                             [this] { return api_->runTickets().verdicts(false); }});
    }
    maintenance_ = std::thread([this] { maintain(); });
}

// The flag is set under the mutex, so the wake-up cannot fall between the thread's check of it and
// its sleep. A purge already running is finished before join returns.
GameServer::~GameServer() {
    {
        const std::lock_guard lock(maintenanceMutex_);
        closing_ = true;
    }
    maintenanceWake_.notify_all();
    if (maintenance_.joinable()) {
        maintenance_.join();
    }
}

HttpResponse GameServer::handle(HttpRequest& request) {
    if (site_ && !request.path.starts_with("/api/")) {
        const auto started = std::chrono::steady_clock::now();
        if (auto file = site_->answer(request)) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            log_.request(request.remoteAddress, request.method, request.path, file->status, ms);
            return std::move(*file);
        }
    }
    return api_->handle(request);
}

void GameServer::maintain() {
    constexpr std::chrono::hours every{1};
    std::unique_lock lock(maintenanceMutex_);
    do {
        // The purges run unlocked, so the destructor can set closing_ meanwhile without waiting
        // for the database.
        lock.unlock();
        try {
            store_->purgeWeeksBefore(config_.keepWeeks);
            // A used ticket outlives its expiry by a week, so a late second use still reads as one.
            store_->purgeTicketsExpiredFor(7 * 86400);
        } catch (const std::exception& error) {
            // An exception leaving the thread function would end the process. When the first purge
            // throws, the second waits for the next round too.
            log_.note(std::string("purging old weeks failed: ") + error.what());
        }
        // wait_for needs the lock held. It returns false after a full hour, which starts another
        // round, and true once closing_ is set.
        lock.lock();
    } while (!maintenanceWake_.wait_for(lock, every, [this] { return closing_; }));
}

int GameServer::bind() {
    int port = 0;
    try {
        port = http_->bind(config_.listen, config_.port);
    } catch (const std::exception&) {
        throw std::runtime_error("cannot listen on " + config_.listen + ":" + std::to_string(config_.port));
    }
    if (metrics_ && !exposer_) {
        const bool v6 = config_.metricsListen.find(':') != std::string::npos;
        const std::string host = v6 ? "[" + config_.metricsListen + "]" : config_.metricsListen;
        const std::string address = host + ":" + std::to_string(config_.metricsPort);
        try {
            exposer_ = std::make_unique<prometheus::Exposer>(address, 1);
        } catch (const std::exception&) {
            throw std::runtime_error("cannot listen for metrics on " + address);
        }
        exposer_->RegisterCollectable(metrics_);
        log_.note("metrics on http://" + host + ":" + std::to_string(metricsPort()) + "/metrics");
    }
    return port;
}

int GameServer::metricsPort() const {
    if (!exposer_) {
        return 0;
    }
    const std::vector<int> ports = exposer_->GetListeningPorts();
    return ports.empty() ? 0 : ports.front();
}

void GameServer::serve() { http_->serve(); }

void GameServer::stop() { http_->stop(); }

} // namespace server
