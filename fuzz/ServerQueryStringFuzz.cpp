// Request targets as the HTTP layer splits them into the path and the query's parameters. The
// path is everything before the first "?", and the parameters, escaped in full behind that
// path, must come back unchanged.
#include "fuzz/support/FuzzInput.hpp"
#include "server/http/HttpRequest.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target = fuzz::text(data, size);
    server::HttpRequest sent;
    sent.setTarget(target);
    if (sent.path != target.substr(0, target.find('?'))) std::abort();

    server::HttpRequest escaped;
    escaped.setTarget(sent.path + "?" + fuzz::urlEncoded(sent.params));
    if (escaped.path != sent.path || escaped.params != sent.params) std::abort();
    return 0;
}
