// Socket reads and writes with poll(); the deadline bounds every wait of one request.
#include "server/http/RequestStream.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace server {

namespace {

// Reads and writes one socket under limits of time and bytes. awaitRequest comes before the reads
// of a request: it waits for the first bytes, then sets the deadline and budget those reads draw
// on. read hands out what the buffer holds and calls fill when nothing is left; consumed_ and
// buffered_ bound the unread part, which carries over to the next request. Writes have a limit of
// their own and ignore the deadline.
constexpr std::chrono::milliseconds idleCheck{10};

bool waitFor(socket_t sock, short events, std::chrono::milliseconds most) {
    pollfd entry{sock, events, 0};
    int ready = 0;
    do {
        // poll takes a negative time as no limit at all, so a time already past is raised to 0.
        ready = ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(most.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    // A hang-up or socket error counts as ready too; the read or write that follows reports it.
    return ready > 0;
}

void addressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    // The numeric flags avoid a name look-up, which could block. On failure ip and port keep what
    // they held.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

} // namespace

RequestStream::RequestStream(socket_t sock, const Limits& limits) : sock_(sock), limits_(limits) {}

bool RequestStream::awaitRequest(std::chrono::milliseconds idle,
                                 const std::function<bool(std::chrono::milliseconds)>& giveUp) {
    // Bytes already received belong to a request the client sent right behind the last one.
    bool ready = consumed_ < buffered_;
    // Waiting in slices lets giveUp be asked again before each one: with idle at 25 ms the polls
    // last up to 10, 10 and 5. Bytes already buffered skip the loop and the question.
    for (auto waited = std::chrono::milliseconds(0); !ready && waited < idle; waited += idleCheck) {
        if (giveUp(waited)) {
            return false;
        }
        ready = waitFor(sock_, POLLIN, std::min(idleCheck, idle - waited));
    }
    // Set after the wait, so idle time does not eat into the request's own.
    deadline_ = std::chrono::steady_clock::now() + limits_.perRequest;
    budget_ = limits_.bytesPerRequest;
    return ready;
}

std::chrono::milliseconds RequestStream::timeLeft() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
}

bool RequestStream::waitReadable(std::chrono::milliseconds most) const {
    // Buffered bytes count as readable even past the deadline, since handing them out needs no
    // wait.
    return consumed_ < buffered_ || (most.count() > 0 && waitFor(sock_, POLLIN, most));
}

bool RequestStream::is_readable() const { return waitReadable(timeLeft()); }

bool RequestStream::is_writable() const { return waitFor(sock_, POLLOUT, limits_.perWrite); }

bool RequestStream::fill() {
    // Most reads find bytes already there; poll only when there are none yet.
    for (;;) {
        // Overwrites the buffer from its start; nothing is lost because read calls this when all
        // of it has been consumed.
        const ssize_t received = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        if (received > 0) {
            buffered_ = static_cast<std::size_t>(received);
            consumed_ = 0;
            return true;
        }
        if (received == 0) {
            return false;
        }
        // An interrupted call is repeated, and an empty socket is polled for the time left.
        // Another error, or no time left, ends the attempt.
        if (errno != EINTR && ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitReadable(timeLeft()))) {
            return false;
        }
    }
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (budget_ == 0 || (consumed_ == buffered_ && !fill())) {
        broken_ = true;
        return -1;
    }
    // With 100 bytes asked for, 40 unread and a budget of 30, the caller gets 30, and the next
    // read fails on the spent budget.
    const std::size_t count = std::min({size, buffered_ - consumed_, budget_});
    std::memcpy(ptr, buffer_.data() + consumed_, count);
    consumed_ += count;
    budget_ -= count;
    return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    if (!is_writable()) {
        return -1;
    }
    ssize_t sent = 0;
    do {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which by
        // default ends the process. Fewer bytes than asked may be sent; the caller gets the count.
        sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        addressOf(address, length, ip, port);
    }
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        addressOf(address, length, ip, port);
    }
}

socket_t RequestStream::socket() const { return sock_; }

} // namespace server
