// The keep-alive loop of one connection, as the library runs it, over a RequestStream.
#include "server/http/GuardedHttpServer.hpp"

#include "server/http/RequestStream.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace server {

namespace {
// A client that has just connected sends its request at once; one that sends nothing this
// long while others wait is idling.
constexpr std::chrono::milliseconds idleGrace{100};
} // namespace

GuardedHttpServer::GuardedHttpServer(std::size_t threads, std::chrono::milliseconds perRequest,
                                     std::size_t headerBytes)
    : perRequest_(perRequest), headerBytes_(headerBytes) {
    // The library calls this once per listen and takes ownership of the pool.
    new_task_queue = [this, threads]() -> httplib::TaskQueue* {
        auto pool = std::make_unique<WorkerPool>(threads);
        pool_ = pool.get();
        return pool.release();
    };
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    using std::chrono::seconds;
    const RequestStream::Limits limits{perRequest_, headerBytes_ + payload_max_length_,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_))};
    RequestStream stream(sock, limits);
    const auto giveUp = [this](std::chrono::milliseconds waited) {
        const WorkerPool* pool = pool_;
        return svr_sock_ == INVALID_SOCKET || (waited >= idleGrace && pool && pool->othersWaiting());
    };
    bool ok = true;
    for (std::size_t served = 0; served < keep_alive_max_count_; ++served) {
        if (!stream.awaitRequest(seconds(keep_alive_timeout_sec_), giveUp)) {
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
