// One HTTP request as the HTTP layer hands it to the API: method, path, the decoded parameters
// of the query string and of a form body, the headers and the peer's address; and the reply
// the API gives back. Filled by HttpConnection, read by GameApi.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string path;   // the target up to any "?"
    HttpFields params;  // query string first, then a form body, in the order sent, repeats kept
    HttpFields headers;
    std::string body;
    std::string remoteAddress;
    // Set once the request has been counted against the rate limits, so that a request tried
    // on the event loop first and then again on a worker is counted once.
    bool limitsChecked = false;
    bool accountLimitChecked = false; // the same, for the limit of the account whose token it carries

    // Header names compare without regard to case; a missing header reads as empty.
    bool hasHeader(std::string_view name) const;
    std::string header(std::string_view name) const;

    // Splits a request target into path and query parameters, and adds a form body's
    // parameters when the content type says it is one.
    void setTarget(std::string_view target);
    void addFormBody();
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    HttpFields headers;
};

// Decodes "%XX" escapes and, in form encoding, "+" as a blank; a broken escape stays as sent.
std::string decodeUrlComponent(std::string_view text);

} // namespace server
