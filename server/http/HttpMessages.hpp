// Between Beast's messages and the API's plain request and reply: the HttpRequest a parsed
// request becomes, and the reply message written back. HttpConnection uses both for every
// request; the request fuzz target uses them on bytes parsed without a socket.
#pragma once

#include "server/http/HttpRequest.hpp"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

namespace server {

using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using BeastResponse = boost::beast::http::response<boost::beast::http::string_body>;

class HttpMessages {
public:
    // Splits the target, copies the headers, keeps the body and decodes it when it is a form.
    static HttpRequest request(BeastRequest&& message, std::string remoteAddress);
    // The reply in the request's HTTP version, with its length set.
    static BeastResponse reply(HttpResponse&& response, unsigned version, bool keepAlive);
};

} // namespace server
