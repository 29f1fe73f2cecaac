// Whole requests as a client sends them on one connection: the bytes go through Beast's
// parser under the server's header and body limits, each request read whole is turned into
// the API's request and answered as the server answers it, and the reply is written out in
// full; a request that cannot be read is refused as the connection refuses it, and ends the
// connection, as does a request that does not keep it open. Requests sent one behind another
// are read in turn.
#include "fuzz/support/FuzzInput.hpp"
#include "fuzz/support/ServerFixture.hpp"
#include "server/api/GameApi.hpp"
#include "server/http/HttpMessages.hpp"
#include "server/http/HttpServer.hpp"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <cstdlib>
#include <sstream>

namespace {

namespace http = boost::beast::http;

// More requests than this on one connection add nothing the first ones did not try.
constexpr int requestsPerConnection = 8;

void writeOut(server::HttpResponse response, unsigned version, bool keepAlive) {
    std::ostringstream wire;
    wire << server::HttpMessages::reply(std::move(response), version, keepAlive);
    if (wire.str().find("\r\n\r\n") == std::string::npos) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ServerFixture& fixture = fuzz::ServerFixture::get();
    static const server::HttpLimits limits;
    std::string_view rest = fuzz::text(data, size);
    for (int i = 0; i < requestsPerConnection && !rest.empty(); ++i) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
        parser.body_limit(limits.bodyBytes);
        parser.eager(true);
        boost::beast::error_code ec;
        while (!parser.is_done()) {
            const std::size_t used =
                rest.empty() ? 0 : parser.put(boost::asio::buffer(rest.data(), rest.size()), ec);
            rest.remove_prefix(used);
            if (ec == http::error::need_more) ec = {};
            if (ec) break;
            if (used == 0) {
                // Nothing more will come: the client has closed its side.
                parser.put_eof(ec);
                if (!ec && !parser.is_done()) ec = http::error::partial_message;
                break;
            }
        }
        if (ec) {
            if (parser.got_some()) writeOut(server::GameApi::refusal(400, "The request could not be read"), 11, false);
            return 0;
        }
        const bool keepAlive = parser.get().keep_alive();
        const unsigned version = parser.get().version();
        server::HttpRequest request = server::HttpMessages::request(parser.release(), fuzz::ServerFixture::peer);
        writeOut(fixture.answer(request), version, keepAlive);
        if (!keepAlive) return 0;
    }
    return 0;
}
