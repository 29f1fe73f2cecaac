// Web requests for the game's server calls: form POSTs and GETs with a query and headers,
// run in the background by libcurl's multi interface. The frame loop calls poll() once per
// frame; completions are handed over there, on the main thread, in the order they finished.
// Only http and https are spoken, and redirects are not followed: a redirect reply fails its
// request. HTTPS always verifies the server's certificate and name; a certificate that does
// not verify fails the request with the transport's message. Every request is bounded in reply
// size and in time (Limits), so a hostile or broken server costs at most that and then fails
// the request through the error path.
#pragma once

#include "engine/net/WebRequest.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebClient {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    enum class Method { Get, PostForm };

    struct Request {
        Method method = Method::Get;
        std::string url{};
        // Query pairs of a GET, appended to the URL; form fields of a POST. Names and values
        // are given plain and URL-encoded here.
        Pairs fields{};
        // Name and value of each extra header.
        Pairs headers{};
        // Limit for the whole exchange; zero leaves it to the client's Limits.
        std::chrono::milliseconds timeout{0};
        // A PEM file of one more certificate authority, trusted for HTTPS beside the system's
        // store (a development server's own certificate); empty trusts the system's only.
        std::string extraCaFile{};
        // Run by poll() once the request is done, in finishing order; never after the
        // handle was aborted or released.
        std::function<void()> onDone{};
    };

    struct Limits {
        // The longest reply body taken; a longer one fails the request.
        std::size_t maxReplyBytes = 4 * 1024 * 1024;
        // The longest a request may take, connection to last byte; a request's own shorter
        // timeout wins. Zero lifts the bound.
        std::chrono::milliseconds maxRequestTime{30'000};
        // The fastest a reply is read, so that a server pouring bytes in costs a frame's
        // poll() a few kilobytes of copying rather than megabytes. Zero lifts the bound.
        std::size_t maxReceiveBytesPerSecond = 1024 * 1024;
    };

    WebClient();
    explicit WebClient(Limits limits);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts the request at once. Every failure, a malformed URL included, comes back
    // through the handle and the callback at a later poll(), never from here.
    WebRequest send(Request request);

    // Moves every transfer on without waiting, then hands over what finished.
    void poll();

    std::size_t inFlight() const { return transfers.size(); }
    // For the requests sent from now on.
    void setLimits(Limits newLimits) { bounds = newLimits; }
    const Limits& limits() const { return bounds; }

    // Percent-encoding of everything but the unreserved characters of RFC 3986.
    static std::string urlEncode(std::string_view text);
    // name=value pairs joined by '&', each side encoded: a form body or a query.
    static std::string encodePairs(const Pairs& pairs);
    // `url` with `fields` added as its query (after any query it has).
    static std::string withQuery(const std::string& url, const Pairs& fields);

private:
    friend class WebRequest;
    struct Transfer;
    struct MultiCleanup {
        void operator()(void* multi) const;
    };

    void cancel(WebRequest::State& state);
    void finish(Transfer& transfer, int result);

    Limits bounds;
    std::unique_ptr<void, MultiCleanup> multi;
    std::map<const void*, std::unique_ptr<Transfer>> transfers;
    // Requests that failed before they started; reported at the next poll like any other.
    std::vector<std::shared_ptr<WebRequest::State>> stillborn;
};

}  // namespace engine
