// The game API as the server runs it, over a throw-away SQLite database, for the fuzz targets
// that hand it whole requests: a fixed clock, the request rate limit off, loopback trusted as a
// proxy (so forwarded addresses are read), one player whose bearer token the seed inputs carry,
// and a platform whose identity proofs it checks. The database lives as long as the process;
// the new-account limit per address keeps it small.
#pragma once

#include "server/http/HttpRequest.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace fuzz {

class ServerFixture {
public:
    static constexpr std::int64_t now = 1'766'620'800;
    static constexpr const char* salt = "a-test-salt-of-23-chars";
    // The bearer token of the one player made with every fresh database.
    static constexpr const char* token = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    static constexpr const char* peer = "127.0.0.1";

    static ServerFixture& get();
    ~ServerFixture();
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    // Answers as the server does: from memory on the event loop when it can, else on a worker.
    // A "hash" parameter of "sign" is first replaced by the right signature, so that inputs
    // reach the handlers behind the signature check. Aborts on a reply that is no JSON or
    // says the server failed (500), since either is a fault of the server.
    server::HttpResponse answer(server::HttpRequest& request);
    std::string clientAddress(const server::HttpRequest& request);

private:
    ServerFixture();

    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::string folder_;
};

} // namespace fuzz
