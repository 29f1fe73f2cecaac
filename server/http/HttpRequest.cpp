// Header look-up and the decoding of query strings and form bodies. Written here because the
// Boost in Debian stable has no URL library yet and the decoding is a few lines.
#include "server/http/HttpRequest.hpp"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

// Matches header names and turns query strings and form bodies into decoded pairs. setTarget and
// addFormBody both append to params through addPairs, so the order of the calls is the order of
// the parameters. Pairs are cut at their separators first and decoded afterwards, so an escaped
// "&" or "=" stays part of its name or value.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Empty pieces are skipped and the first "=" divides a pair: "a=1&&b&c=2=3" gives a with "1", b
// with an empty value and c with "2=3".
void addPairs(std::string_view text, HttpFields& into) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('&'), text.size());
        const std::string_view pair = text.substr(0, end);
        // The last pair has no "&" behind it, so the cut is held to the text's length.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            into.emplace_back(decodeUrlComponent(pair), std::string());
        } else {
            into.emplace_back(decodeUrlComponent(pair.substr(0, equals)), decodeUrlComponent(pair.substr(equals + 1)));
        }
    }
}

} // namespace

std::string decodeUrlComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash. The bound above still admits an escape that
            // ends exactly at the end of the text.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool HttpRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& field) { return sameName(field.first, name); });
}

std::string HttpRequest::header(std::string_view name) const {
    const auto found =
        std::find_if(headers.begin(), headers.end(), [&](const auto& field) { return sameName(field.first, name); });
    // Of repeated headers the first wins. An empty header reads like a missing one; hasHeader
    // tells them apart.
    return found == headers.end() ? std::string() : found->second;
}

void HttpRequest::setTarget(std::string_view target) {
    const std::size_t question = target.find('?');
    // Without a "?" this takes the whole target. The path keeps its escapes as sent.
    path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        addPairs(target.substr(question + 1), params);
    }
}

void HttpRequest::addFormBody() {
    const std::string type = header("Content-Type");
    // Parameters after a semicolon, such as a charset, are left out of the comparison.
    if (sameName(std::string_view(type).substr(0, std::min(type.find(';'), type.size())),
                 "application/x-www-form-urlencoded")) {
        addPairs(body, params);
    }
}

} // namespace server
