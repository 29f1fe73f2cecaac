// The copying between the two forms; Beast's views end with the message they point into.
#include "server/http/HttpMessages.hpp"

namespace server {

namespace http = boost::beast::http;

// Converts between Beast's messages and the plain request and reply. On the way in, text is copied
// and the body moved; addFormBody comes after the headers and body it reads, and after setTarget
// so that query parameters stand first.
HttpRequest HttpMessages::request(BeastRequest&& message, std::string remoteAddress) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.setTarget(std::string_view(message.target().data(), message.target().size()));
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = std::move(message.body());
    request.addFormBody();
    request.remoteAddress = std::move(remoteAddress);
    return request;
}

BeastResponse HttpMessages::reply(HttpResponse&& response, unsigned version, bool keepAlive) {
    BeastResponse reply(static_cast<http::status>(response.status), version);
    reply.set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers) {
        // set replaces a field of the same name, so a Content-Type among these headers overrides
        // contentType.
        reply.set(name, value);
    }
    reply.keep_alive(keepAlive);
    reply.body() = std::move(response.body);
    // Derives the length from the body, which must be in place by now.
    reply.prepare_payload();
    return reply;
}

} // namespace server
