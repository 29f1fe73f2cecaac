// The running server: opens and migrates the database, builds the API and serves it over the
// event-driven HTTP layer (TLS when a certificate and key are set) until stop(). Used by main
// and the tests.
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

    // Binds the listening socket; returns the port (the chosen one when the config says 0).
    int bind();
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
};

} // namespace server
