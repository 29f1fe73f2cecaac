// The running server: opens and migrates the database, builds the API and serves it over the
// event-driven HTTP layer (TLS when a certificate and key are set) until stop(), with the
// Prometheus endpoint on its own address when one is set. Used by main and the tests.
#pragma once

#include "server/http/AccessLog.hpp"
#include "server/common/Clock.hpp"
#include "server/storage/Database.hpp"
#include "server/api/GameApi.hpp"
#include "server/storage/GameStore.hpp"
#include "server/api/GeoLocator.hpp"
#include "server/ServerConfig.hpp"
#include "server/http/HttpServer.hpp"
#include "server/http/StaticFiles.hpp"
#include "server/metrics/Metrics.hpp"

#include <prometheus/exposer.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace server {

class GameServer {
public:
    GameServer(const ServerConfig& config, const Clock& clock, AccessLog::Sink logSink = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the listening socket, and starts the metrics endpoint when it is set; returns the
    // port (the chosen one when the config says 0).
    int bind();
    // The metrics endpoint's port once bound; 0 when there is none.
    int metricsPort() const;
    // Serves until stop(); requests already being handled are finished first.
    void serve();
    void stop();

    GameStore& store() { return *store_; }
    GameApi& api() { return *api_; }
    AccessLog& log() { return log_; }

private:
    void maintain();
    // The web build's files first (outside /api/), then the API.
    HttpResponse handle(HttpRequest& request);

    ServerConfig config_;
    AccessLog log_;
    // Before everything that reports to it, so it outlives them.
    std::shared_ptr<Metrics> metrics_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<GeoLocator> geo_;
    std::unique_ptr<GameApi> api_;
    std::unique_ptr<StaticFiles> site_;
    std::unique_ptr<HttpServer> http_;
    std::mutex maintenanceMutex_;
    std::condition_variable maintenanceWake_;
    bool closing_ = false;
    std::thread maintenance_;
    // Last: it goes first, so no scrape reads what is going.
    std::unique_ptr<prometheus::Exposer> exposer_;
};

} // namespace server
