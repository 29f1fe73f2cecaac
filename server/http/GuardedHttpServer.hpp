// The plain-HTTP server of GameServer: the library's server with its own connection loop, in
// which every request must arrive whole within a time and size budget (RequestStream), a
// connection idle between requests yields its worker when others wait (WorkerPool), and byte
// ranges are ignored because the API's replies are small JSON documents sent whole.
#pragma once

#include "server/http/WorkerPool.hpp"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace server {

class GuardedHttpServer final : public httplib::Server {
public:
    GuardedHttpServer(std::size_t threads, std::chrono::milliseconds perRequest, std::size_t headerBytes);

private:
    bool process_and_close_socket(socket_t sock) override;

    // Set while the server listens; the library owns and ends the pool.
    std::atomic<WorkerPool*> pool_{nullptr};
    std::chrono::milliseconds perRequest_;
    std::size_t headerBytes_;
};

} // namespace server
