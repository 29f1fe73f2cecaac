// The request encodings both web clients share (the desktop's on libcurl, the browser's on
// emscripten_fetch), so a form or a query reads the same to the server from either.
#include "engine/net/WebClient.hpp"

namespace engine {

std::string WebClient::encodePairs(const Pairs& pairs) {
    std::string joined;
    for (const auto& [name, value] : pairs) {
        if (!joined.empty()) joined += '&';
        joined += urlEncode(name);
        joined += '=';
        joined += urlEncode(value);
    }
    return joined;
}

std::string WebClient::withQuery(const std::string& url, const Pairs& fields) {
    if (fields.empty()) return url;
    std::string full = url;
    if (full.find('?') == std::string::npos)
        full += '?';
    else if (full.back() != '?' && full.back() != '&')
        full += '&';
    return full + encodePairs(fields);
}

}  // namespace engine
