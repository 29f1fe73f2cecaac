// Form bodies as the HTTP layer decodes them into parameters: the input's first line is the
// Content-Type header, the rest the body. Whatever pairs come out, a client that escapes them
// in full must get exactly those pairs back through the same decoding.
#include "fuzz/support/FuzzInput.hpp"
#include "server/http/HttpRequest.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const std::size_t end = input.find('\n');
    server::HttpRequest sent;
    sent.headers.emplace_back("Content-Type", std::string(input.substr(0, end)));
    sent.body = end == std::string_view::npos ? std::string() : std::string(input.substr(end + 1));
    sent.addFormBody();

    server::HttpRequest escaped;
    escaped.headers.emplace_back("content-type", "Application/X-WWW-Form-Urlencoded; charset=UTF-8");
    escaped.body = fuzz::urlEncoded(sent.params);
    escaped.addFormBody();
    if (escaped.params != sent.params) std::abort();
    return 0;
}
