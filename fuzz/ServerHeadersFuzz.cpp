// The request headers the server reads itself: the bearer token, the content type of a form
// body, the forwarded-address chain behind a trusted proxy, and whether the connection stays
// open. The input is header lines ("Name: value"); they go on a profile request from the
// trusted proxy with a small form body, answered by the API as the server answers it.
#include "fuzz/support/FuzzInput.hpp"
#include "fuzz/support/ServerFixture.hpp"
#include "server/http/HttpMessages.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ServerFixture& fixture = fuzz::ServerFixture::get();
    server::BeastRequest message(boost::beast::http::verb::post, "//api/v1/user/profile?limit=3", 11);
    std::string_view rest = fuzz::text(data, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        message.insert(boost::beast::string_view(line.data(), colon), boost::beast::string_view(value.data(), value.size()));
    }
    message.body() = "mode=single_player&key=a%20b+c";
    const bool keepAlive = message.keep_alive();
    server::HttpRequest request = server::HttpMessages::request(std::move(message), fuzz::ServerFixture::peer);

    const std::string client = fixture.clientAddress(request);
    if (client.empty()) std::abort();
    server::HttpResponse response = fixture.answer(request);
    const server::BeastResponse reply = server::HttpMessages::reply(std::move(response), 11, keepAlive);
    if (reply.keep_alive() != keepAlive) std::abort();
    return 0;
}
