// The caller's handle on one request sent through WebClient. The game's request layer keeps
// it across frames, checks isDone() and reads the reply; abort() stops a request in flight,
// and releasing the handle (or dropping it) frees everything the request held.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class WebClient;

class WebRequest {
public:
    // An empty handle: never done, no reply.
    WebRequest() = default;
    ~WebRequest();
    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    explicit operator bool() const { return state != nullptr; }

    // True once the reply is in, the transport gave up, or the request was aborted.
    bool isDone() const;
    // Done with a reply whose status is below 400.
    bool succeeded() const;
    // The reply's HTTP status; 0 while no reply has come (no connection, aborted).
    long statusCode() const;
    // The reply body as received, also for error statuses.
    const std::string& body() const;
    // Empty on success; else the transport's message (no connection, time-out), the status
    // line of an error reply ("HTTP/1.1 500 Internal Server Error") or "aborted".
    const std::string& error() const;
    // The reply's Retry-After header as it was sent (seconds or a date), empty when it had none.
    const std::string& retryAfter() const;

    // Stops the request; it counts as done with the error "aborted" and its completion
    // callback never runs, even when its reply came in this frame. Nothing once delivered.
    void abort();
    // Aborts when still running and lets go of the request; the handle becomes empty.
    void release();

private:
    friend class WebClient;

    struct State {
        WebClient* client = nullptr;  // set while the transfer runs
        const void* transfer = nullptr;
        bool done = false;
        long status = 0;
        std::string body;
        std::string error;
        std::string retryAfter;
        std::function<void()> onDone;
    };

    explicit WebRequest(std::shared_ptr<State> state) : state(std::move(state)) {}

    std::shared_ptr<State> state;
};

}  // namespace engine
