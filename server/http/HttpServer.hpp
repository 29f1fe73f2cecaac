// The server's HTTP/1.1 layer on Boost.Beast: a fixed set of event loops (one thread each)
// holds every connection, so an open or idle connection costs no thread; a whole request is
// answered on its loop when the handlers can do so without blocking, else handed to a small
// pool of workers, which run the (blocking) handler and give the reply back to the
// connection's loop. Plain TCP or TLS. Used by GameServer.
#pragma once

#include "server/http/ConnectionTable.hpp"
#include "server/http/HttpRequest.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct HttpLimits {
    std::chrono::milliseconds perRequest{10000}; // from a request's first byte to its last
    std::chrono::milliseconds firstByte{5000};   // a new connection that sends nothing is closed after this
    std::chrono::milliseconds keepAlive{60000};  // an idle connection is closed after this
    std::chrono::milliseconds perWrite{10000};   // a reply must be taken by the client within this
    std::size_t headerBytes = 32 * 1024;         // request line and headers
    std::size_t bodyBytes = 64 * 1024;
    ConnectionLimits connections;                // beyond these, a new connection is refused with 503
};

// Why the HTTP layer refused a request itself; every such refusal passes HttpHandlers::refuse
// once with its reason (a connection dropped without a reply is decided in ConnectionTable).
enum class HttpRefusal {
    Unreadable,     // 400: not HTTP, or broken framing
    HeadersTooLarge, // 400
    BodyTooLarge,   // 413
    TooSlow,        // 400: the request did not arrive whole in time
    TransferCoding, // 501: a Transfer-Encoding other than chunked
    ServerFull,     // 503: the connection cap, with no idle connection to close
    AddressFull,    // 503: the per-address connection limit
    HandlerFailed,  // 500: the handler threw
};

struct HttpHandlers {
    // Runs on a worker thread and may block on the database.
    std::function<HttpResponse(HttpRequest&)> handle;
    // Tried first, on the event loop: answers from memory without blocking, or gives nothing
    // and the request goes to a worker. May be empty.
    std::function<std::optional<HttpResponse>(HttpRequest&)> answerAtOnce;
    // Tried next, on the event loop `loop`: starts work that does not block it and gives true,
    // then passes the reply to `reply` once, from any thread (the request lives until then);
    // false sends the request to a worker. May be empty.
    using Reply = std::function<void(HttpResponse)>;
    std::function<bool(HttpRequest&, const boost::asio::any_io_executor& loop, Reply reply)> answerLater;
    // The reply for a request the HTTP layer refuses itself (malformed, too large, too slow,
    // over a connection limit, a handler that threw); runs on any thread and must not block.
    std::function<HttpResponse(HttpRefusal reason, int status, const std::string& message)> refuse;
};

struct HttpTls {
    std::string certificateFile;
    std::string keyFile;
};

class HttpServer {
public:
    // No TLS when `tls.certificateFile` is empty.
    HttpServer(HttpHandlers handlers, const HttpLimits& limits, int eventLoops, int workers, const HttpTls& tls);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens; returns the port (the one chosen when `port` is 0).
    int bind(const std::string& address, int port);
    // Serves until stop(); then stops accepting, lets the requests in flight finish, and returns.
    void serve();
    void stop();

    std::size_t openConnections() const;

    struct State;

private:
    void accept();

    std::unique_ptr<State> state_;
    std::mutex stopMutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
};

} // namespace server
