// The keep-alive loop of one connection, as the library runs it, over a RequestStream.
#include "server/GuardedHttpServer.hpp"

#include "server/RequestStream.hpp"

#include <sys/socket.h>
#include <unistd.h>

namespace server {

GuardedHttpServer::GuardedHttpServer(std::chrono::milliseconds perRequest, std::size_t headerBytes)
    : perRequest_(perRequest), headerBytes_(headerBytes) {}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    using std::chrono::seconds;
    const RequestStream::Limits limits{perRequest_, headerBytes_ + payload_max_length_,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_))};
    RequestStream stream(sock, limits);
    bool ok = true;
    for (std::size_t served = 0; served < keep_alive_max_count_; ++served) {
        if (!stream.awaitRequest(seconds(keep_alive_timeout_sec_), svr_sock_)) {
            break;
        }
        bool closed = false;
        // Called once the request line and headers are read; without it they were malformed.
        bool framed = false;
        ok = process_request(stream, served + 1 == keep_alive_max_count_, closed, [&framed](httplib::Request& req) {
            req.ranges.clear();
            framed = true;
        });
        if (!ok || closed || !framed || stream.broken()) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace server
