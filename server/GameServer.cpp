// Wiring of the server's parts and of the HTTP layer's limits.
#include "server/GameServer.hpp"

#include "server/storage/Migrations.hpp"

#include <chrono>
#include <stdexcept>

namespace server {

GameServer::GameServer(const ServerConfig& config, const Clock& clock, AccessLog::Sink logSink)
    : config_(config), log_(true, std::move(logSink)) {
    config_.validate();
    database_ = Database::open(config_.databaseUrl, {config_.dbConnections, config_.sqliteSynchronous});
    const int version = Migrations::apply(*database_);
    log_.note("database schema at version " + std::to_string(version));
    store_ = std::make_unique<GameStore>(*database_, clock, std::chrono::milliseconds(config_.boardCacheMs));
    geo_ = std::make_unique<GeoLocator>(config_.geoipCountryV4, config_.geoipCountryV6, config_.geoipCity);
    if (!geo_->hasCountries()) {
        log_.note("no GeoIP country database found; players get no location");
    }
    api_ = std::make_unique<GameApi>(*store_, config_, clock, *geo_, log_);
    if (!config_.webRoot.empty()) {
        site_ = std::make_unique<StaticFiles>(config_.webRoot);
    }
    HttpLimits limits;
    limits.perRequest = std::chrono::seconds(config_.requestTimeoutSeconds);
    limits.connections = static_cast<std::size_t>(config_.maxConnections);
    http_ = std::make_unique<HttpServer>(
        HttpHandlers{[this](HttpRequest& request) { return handle(request); },
                     [this](HttpRequest& request) { return api_->answerAtOnce(request); }, &GameApi::refusal},
        limits,
        config_.eventLoops, config_.threads, HttpTls{config_.tlsCertificate, config_.tlsKey});
    maintenance_ = std::thread([this] { maintain(); });
}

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
        lock.unlock();
        try {
            store_->purgeWeeksBefore(config_.keepWeeks);
            // A used ticket outlives its expiry by a week, so a late second use still reads as one.
            store_->purgeTicketsExpiredFor(7 * 86400);
        } catch (const std::exception& error) {
            log_.note(std::string("purging old weeks failed: ") + error.what());
        }
        lock.lock();
    } while (!maintenanceWake_.wait_for(lock, every, [this] { return closing_; }));
}

int GameServer::bind() {
    try {
        return http_->bind(config_.listen, config_.port);
    } catch (const std::exception&) {
        throw std::runtime_error("cannot listen on " + config_.listen + ":" + std::to_string(config_.port));
    }
}

void GameServer::serve() { http_->serve(); }

void GameServer::stop() { http_->stop(); }

} // namespace server
