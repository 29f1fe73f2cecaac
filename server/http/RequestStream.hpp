// The byte stream of one client connection as GuardedHttpServer hands it to the HTTP library:
// buffered reads that stop when a request has taken too long or grown too large to arrive,
// so a client that sends a byte a second, or headers without end, cannot hold a worker.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

namespace server {

class RequestStream final : public httplib::Stream {
public:
    struct Limits {
        std::chrono::milliseconds perRequest; // from a request's first byte to its last
        std::size_t bytesPerRequest;          // request line, headers and body together
        std::chrono::milliseconds perWrite;   // waiting for the client to take reply bytes
    };

    RequestStream(socket_t sock, const Limits& limits);

    // Waits up to `idle` for the next request to begin and starts its time and byte budget.
    // False when none begins, or when `giveUp`, asked every few milliseconds with the time
    // waited so far, says to stop waiting.
    bool awaitRequest(std::chrono::milliseconds idle, const std::function<bool(std::chrono::milliseconds)>& giveUp);

    // A read of the current request failed (time, size or the client gone): the rest of it
    // cannot be told from the next request, so the connection must close after the reply.
    bool broken() const { return broken_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    bool waitReadable(std::chrono::milliseconds most) const;
    std::chrono::milliseconds timeLeft() const;
    bool fill();

    socket_t sock_;
    Limits limits_;
    std::chrono::steady_clock::time_point deadline_;
    std::size_t budget_ = 0;
    bool broken_ = false;
    // The library reads a request line by line, a byte at a time; one receive serves many.
    std::array<char, 4096> buffer_{};
    std::size_t buffered_ = 0;
    std::size_t consumed_ = 0;
};

} // namespace server
