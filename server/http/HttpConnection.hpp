// One client connection on an event loop: reads requests under the per-request time and size
// limits, answers each whole request on the loop or hands it to the worker pool, and writes its
// reply, keeping the connection alive between requests. Started by HttpServer for every accepted socket.
#pragma once

#include "server/http/HttpServer.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace server {

// What every connection of one HttpServer shares.
struct HttpShared {
    HttpShared(HttpHandlers handlers, const HttpLimits& limits, int workers)
        : handlers(std::move(handlers)), limits(limits), workers(static_cast<std::size_t>(workers)),
          table(limits.connections) {}

    const HttpHandlers handlers;
    const HttpLimits limits;
    boost::asio::thread_pool workers;
    ConnectionTable table;
    // Requests read whole whose reply is not yet written.
    std::atomic<std::size_t> inFlight{0};
    std::atomic<bool> stopping{false};
};

// What the table decided for a socket when it was accepted, in the order sockets were accepted.
struct HttpPlace {
    std::string remoteAddress;
    std::uint64_t slot = 0;
    ConnectionTable::Admission admission = ConnectionTable::Admission::Admitted;
};

class HttpConnection {
public:
    // Asks the table for the socket's place; called on the accepting thread, so that places (and
    // the idle order they start) follow the order of acceptance across the loops.
    static HttpPlace admit(const boost::asio::ip::tcp::socket& socket, HttpShared& shared);
    // Serves the socket until it closes; a connection the table refused gets one 503 and is closed.
    static void startPlain(boost::asio::ip::tcp::socket socket, HttpPlace place, HttpShared& shared);
    static void startTls(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, HttpPlace place,
                         HttpShared& shared);
};

} // namespace server
