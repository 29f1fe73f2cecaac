// Every open connection of one HttpServer, across its event loops: how many each client
// address holds, and which are idle (waiting for a request) in the order they fell idle, a new
// connection from its acceptance on. HttpServer asks it for a place when a socket is accepted; every connection-level
// refusal is decided in admit(), and near the cap the oldest idle connection is closed to
// make room before a new one is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace server {

struct ConnectionLimits {
    std::size_t total = 16384;       // open at once
    std::size_t perAddress = 1000;   // per AddressKey; 0: no limit
    std::size_t refusing = 256;      // refused connections still being answered at once
    std::set<std::string> unlimited; // canonical addresses without a per-address limit (proxies)
};

class ConnectionTable {
public:
    enum class Admission {
        Admitted,
        AddressFull, // answered 503 with the reason
        ServerFull,  // answered 503 with the reason
        Dropped,     // refused without a reply: too many refusals are being answered already
    };
    // Closes an idle connection from any thread (it posts the close to the connection's loop).
    using Closer = std::function<void()>;

    explicit ConnectionTable(ConnectionLimits limits);

    // Gives a slot to keep for the connection's life, admitted or refused; release it at the end.
    std::uint64_t admit(const std::string& address, Admission& admission);
    void release(std::uint64_t slot);
    // The connection waits for a request: it may be closed to make room for a new one, by the
    // closer it gave first (kept for its life, so falling idle again copies nothing). False: it
    // was chosen to make room before it could be told, so it closes now.
    bool idle(std::uint64_t slot, const Closer& closer);
    // A request's first bytes arrived: the connection is no longer idle.
    void busy(std::uint64_t slot);
    // The connection chosen to make room had begun a request before its closer ran, so it stays
    // open: it counts again, and no newcomer takes its place beyond the cap.
    void spare(std::uint64_t slot);

    std::size_t open() const;

private:
    struct Entry {
        std::string key;
        bool admitted = false;
        bool evicted = false;
        bool idle = false;
        std::uint64_t since = 0; // its key in idleOrder_ while idle
        Closer closer;
    };

    const ConnectionLimits limits_;
    const std::size_t evictFrom_; // from this many live connections on, a new one closes the oldest idle
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::string, std::size_t> perKey_;
    // Idle connections, oldest first, keyed by a count shared with the slots: an admitted
    // connection is idle from its admission until its first request begins.
    std::map<std::uint64_t, std::uint64_t> idleOrder_;
    std::uint64_t nextSlot_ = 0;
    std::size_t admitted_ = 0;
    std::size_t evicting_ = 0; // admitted, closing because they made room
    std::size_t refusing_ = 0;
};

} // namespace server
