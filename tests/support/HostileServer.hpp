// A hostile or broken HTTP server for the web client's tests and benchmarks, on plain sockets
// so that it can answer in ways no well-behaved server library would: replies of 100 MB
// (announced and not), a body that drips a byte a second, JSON nested 100,000 deep, invalid
// UTF-8, a redirect loop, and a second reply to a request that was asked once.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::testing {

// A plain socket server on a free local port: it reads each request's head and answers by
// the path with whatever the case asks, byte for byte, on a thread per connection.
class HostileServer {
public:
    // Writes the answer to the connection; false ends the connection.
    using Answer = std::function<bool(int socket, const std::atomic<bool>& stopping)>;

    explicit HostileServer(std::map<std::string, Answer> answers) : answers(std::move(answers)) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        listen(listener, 16);
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~HostileServer() {
        stopping = true;
        acceptor.join();
        const std::lock_guard lock(mutex);
        for (std::thread& connection : connections) connection.join();
        close(listener);
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static bool sendAll(int socket, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    static std::string reply(std::string_view status, std::string_view body, std::string_view extraHeaders = {}) {
        return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
               std::string(extraHeaders) + "\r\n" + std::string(body);
    }

private:
    void acceptLoop() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0) continue;
            const std::lock_guard lock(mutex);
            connections.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection) {
        std::string received;
        while (!stopping) {
            const std::size_t headEnd = received.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                pollfd waiting{connection, POLLIN, 0};
                if (::poll(&waiting, 1, 20) <= 0) continue;
                char chunk[4096];
                const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                received.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            const std::size_t pathStart = received.find(' ') + 1;
            const std::string path = received.substr(pathStart, received.find(' ', pathStart) - pathStart);
            received.erase(0, headEnd + 4);
            const auto found = answers.find(path);
            if (found == answers.end() ? !sendAll(connection, reply("404 Not Found", "")) : !found->second(connection, stopping))
                break;
        }
        close(connection);
    }

    std::map<std::string, Answer> answers;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping = false;
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> connections;
};

// Streams `total` bytes of filler after the head, as long as the client takes them.
inline bool stream(int socket, const std::atomic<bool>& stopping, std::size_t total) {
    const std::string block(64 * 1024, 'x');
    for (std::size_t sent = 0; sent < total && !stopping; sent += block.size())
        if (!HostileServer::sendAll(socket, block)) return false;
    return false;
}

inline constexpr std::size_t hundredMegabytes = 100u * 1024u * 1024u;

inline HostileServer::Answer fixed(std::string bytes, bool keepOpen = true) {
    return [bytes = std::move(bytes), keepOpen](int socket, const std::atomic<bool>&) {
        return HostileServer::sendAll(socket, bytes) && keepOpen;
    };
}

inline std::map<std::string, HostileServer::Answer> hostileAnswers() {
    return {
        {"/huge-announced",
         [](int socket, const std::atomic<bool>& stopping) {
             return HostileServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                                       std::to_string(hundredMegabytes) + "\r\n\r\n") &&
                    stream(socket, stopping, hundredMegabytes);
         }},
        {"/huge-unannounced",
         [](int socket, const std::atomic<bool>& stopping) {
             return HostileServer::sendAll(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") &&
                    stream(socket, stopping, hundredMegabytes);
         }},
        {"/drip",
         [](int socket, const std::atomic<bool>& stopping) {
             if (!HostileServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")) return false;
             for (int i = 0; i < 100 && !stopping; ++i) {
                 if (!HostileServer::sendAll(socket, "{")) return false;
                 for (int wait = 0; wait < 50 && !stopping; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(20));
             }
             return false;
         }},
        {"/deep-json", fixed(HostileServer::reply("200 OK", std::string(100'000, '[') + std::string(100'000, ']'),
                                                  "Content-Type: application/json\r\n"))},
        {"/invalid-utf8", fixed(HostileServer::reply("200 OK", "{\"name\":\"\xff\xfe\xc3\x28\xed\xa0\x80\"}",
                                                     "Content-Type: application/json; charset=utf-8\r\n"))},
        {"/loop", fixed(HostileServer::reply("302 Found", "", "Location: /loop\r\n"))},
        // Two replies to one request: the second answers nothing that was asked.
        {"/twice", fixed(HostileServer::reply("200 OK", "asked") + HostileServer::reply("200 OK", "never asked"))},
        {"/fresh", fixed(HostileServer::reply("200 OK", "fresh"))},
    };
}

}  // namespace engine::testing
