// The running server: opens and migrates the database, builds the API on a cpp-httplib server
// (TLS when a certificate and key are set) and serves until stop(). Used by main and the tests.
#pragma once

#include "server/http/AccessLog.hpp"
#include "server/common/Clock.hpp"
#include "server/storage/Database.hpp"
#include "server/api/GameApi.hpp"
#include "server/storage/GameStore.hpp"
#include "server/api/GeoLocator.hpp"
#include "server/ServerConfig.hpp"

#include <httplib.h>

#include <memory>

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
    AccessLog& log() { return log_; }

private:
    ServerConfig config_;
    AccessLog log_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<GeoLocator> geo_;
    std::unique_ptr<GameApi> api_;
    std::unique_ptr<httplib::Server> http_;
    int listenSocket_ = -1;
};

} // namespace server
