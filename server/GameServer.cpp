// Wiring of the server's parts and of the HTTP server's limits.
#include "server/GameServer.hpp"

#include "server/http/GuardedHttpServer.hpp"
#include "server/storage/Migrations.hpp"

#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

namespace server {

namespace {
constexpr std::size_t maxBodyBytes = 64 * 1024;
// Request line and headers; a proxy's additions fit many times over.
constexpr std::size_t maxHeaderBytes = 32 * 1024;
} // namespace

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
    // A worker serves one connection at a time; on plain HTTP a connection idle between requests
    // gives its worker up when others wait, over TLS it keeps it for its keep-alive life.
    const auto threads = static_cast<std::size_t>(config_.threads);
    if (config_.tlsCertificate.empty()) {
        http_ = std::make_unique<GuardedHttpServer>(threads, std::chrono::seconds(config_.requestTimeoutSeconds),
                                                    maxHeaderBytes);
    } else {
        auto tls = std::make_unique<httplib::SSLServer>(config_.tlsCertificate.c_str(), config_.tlsKey.c_str());
        if (!tls->is_valid()) {
            throw std::runtime_error("cannot load the TLS certificate or key");
        }
        // The library takes ownership.
        tls->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        http_ = std::move(tls);
    }
    // Remembers the listening socket so that bind() can widen its accept queue.
    http_->set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    // Headers and body leave in separate writes; without this, Nagle's algorithm holds the body
    // back until the client's delayed acknowledgement, some 40 ms per reply.
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(maxBodyBytes);
    http_->set_keep_alive_max_count(1000);
    // The TLS server waits this long for each read; the plain one bounds each whole request.
    http_->set_read_timeout(config_.requestTimeoutSeconds);
    http_->set_write_timeout(10);
    api_->install(*http_);
}

GameServer::~GameServer() = default;

int GameServer::bind() {
    const int port = config_.port == 0 ? http_->bind_to_any_port(config_.listen)
                                       : (http_->bind_to_port(config_.listen, config_.port) ? config_.port : -1);
    if (port < 0) {
        throw std::runtime_error("cannot listen on " + config_.listen + ":" + std::to_string(config_.port));
    }
    // The library listens with a queue of 5; a burst of new connections would then wait for
    // SYN retries. Listening again on the bound socket only enlarges the queue.
    if (listenSocket_ >= 0) {
        ::listen(listenSocket_, SOMAXCONN);
    }
    return port;
}

void GameServer::serve() { http_->listen_after_bind(); }

void GameServer::stop() { http_->stop(); }

} // namespace server
