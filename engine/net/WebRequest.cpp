// The handle's side of a request: reading the shared state and asking the client to drop
// a transfer that is still running.
#include "engine/net/WebRequest.hpp"

#include "engine/net/WebClient.hpp"

namespace engine {
namespace {
const std::string nothing;
}

WebRequest::~WebRequest() { release(); }

WebRequest::WebRequest(WebRequest&& other) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        release();
        state = std::move(other.state);
    }
    return *this;
}

bool WebRequest::isDone() const { return state != nullptr && state->done; }

bool WebRequest::succeeded() const { return isDone() && state->error.empty(); }

long WebRequest::statusCode() const { return state != nullptr ? state->status : 0; }

const std::string& WebRequest::body() const { return state != nullptr ? state->body : nothing; }

const std::string& WebRequest::error() const { return state != nullptr ? state->error : nothing; }

const std::string& WebRequest::retryAfter() const { return state != nullptr ? state->retryAfter : nothing; }

void WebRequest::abort() {
    if (state == nullptr) return;
    state->onDone = nullptr;
    if (state->client != nullptr) state->client->cancel(*state);
}

void WebRequest::release() {
    abort();
    state.reset();
}

}  // namespace engine
