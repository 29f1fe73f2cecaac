// A loopback port on which nothing listens, for a test's own server or for a connection that
// must be refused. The C++ tests of the engine's web client, the request layer, the sign-in
// against the real server and the server's own tests take their ports here.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <stdexcept>

namespace testsupport {

inline int freePort() {
    // Below the kernel's ephemeral range (32768 on), so no outgoing connection of a test running
    // beside this one can take the port between this check and the server's bind.
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<int> ports(20000, 32000);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = ports(pick);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free) return port;
    }
    throw std::runtime_error("no free port between 20000 and 32000");
}

}  // namespace testsupport
