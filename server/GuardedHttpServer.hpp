// The plain-HTTP server of GameServer: the library's server with its own connection loop, in
// which every request must arrive whole within a time and size budget (RequestStream), and
// byte ranges are ignored because the API's replies are small JSON documents sent whole.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace server {

class GuardedHttpServer final : public httplib::Server {
public:
    GuardedHttpServer(std::chrono::milliseconds perRequest, std::size_t headerBytes);

private:
    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds perRequest_;
    std::size_t headerBytes_;
};

} // namespace server
