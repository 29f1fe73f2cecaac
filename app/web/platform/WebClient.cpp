// The web client in the browser, on emscripten_fetch (the browser's own HTTP stack) in place
// of libcurl, with the desktop client's contract: poll() hands over finished requests in the
// order they finished, replies are capped in size and every request in time. The browser
// follows redirects itself before the page sees a reply (same-origin ones; a cross-origin one
// fails on the missing CORS headers), so a redirect is not refused here as it is on the desktop.
// Certificates are the browser's business: extraCaFile means nothing here.
#include "engine/net/WebClient.hpp"

#include <emscripten.h>
#include <emscripten/fetch.h>
#include <strings.h>

#include <chrono>
#include <cstring>
#include <string>

// emscripten_fetch_close frees a fetch without stopping its XMLHttpRequest, whose late events
// would then write into freed memory; so a fetch still running is stopped here first.
EM_JS(void, lantern_abort_fetch, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});

namespace engine {
namespace {

constexpr unsigned short fetchDone = 4;

std::string retryAfterOf(emscripten_fetch_t* fetch) {
    std::string text(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
    std::string found;
    for (char** at = pairs; at != nullptr && at[0] != nullptr && at[1] != nullptr; at += 2)
        if (strcasecmp(at[0], "retry-after") == 0) found = at[1];
    emscripten_fetch_free_unpacked_response_headers(pairs);
    const auto first = found.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return found.substr(first, found.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

struct WebClient::Transfer {
    enum class Outcome { Running, Finished, Failed, TooLarge, Closing };

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (fetch == nullptr) return;
        // Closing calls the error callback of a fetch in flight; it must find nothing to do.
        outcome = Outcome::Closing;
        if (fetch->readyState != fetchDone) lantern_abort_fetch(fetch->id);
        emscripten_fetch_close(fetch);
    }

    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<WebRequest::State> state;
    WebClient* client = nullptr;
    // The fetch keeps pointers into these until it is closed.
    std::string body;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headerPointers;
    std::size_t maxReplyBytes = 0;
    long timeoutMs = 0;
    std::chrono::steady_clock::time_point started;
    Outcome outcome = Outcome::Running;

    static Transfer& of(emscripten_fetch_t* fetch) { return *static_cast<Transfer*>(fetch->userData); }
    static void onSuccess(emscripten_fetch_t* fetch) { of(fetch).arrived(Outcome::Finished); }
    static void onError(emscripten_fetch_t* fetch) { of(fetch).arrived(Outcome::Failed); }
    // A reply past the cap is given up as soon as its size shows, announced or received.
    static void onProgress(emscripten_fetch_t* fetch) {
        Transfer& transfer = of(fetch);
        if (fetch->totalBytes > transfer.maxReplyBytes || fetch->dataOffset + fetch->numBytes > transfer.maxReplyBytes)
            transfer.arrived(Outcome::TooLarge);
    }

    // Callbacks come between frames; the request is finished at the next poll(), in this order.
    void arrived(Outcome how) {
        if (outcome != Outcome::Running) return;
        outcome = how;
        client->stillborn.push_back(state);
    }
};

void WebClient::MultiCleanup::operator()(void*) const {}

WebClient::WebClient() : WebClient(Limits{}) {}

WebClient::WebClient(Limits limits) : bounds(limits) {}

WebClient::~WebClient() {
    for (auto& [key, transfer] : transfers) {
        WebRequest::State& state = *transfer->state;
        state.client = nullptr;
        state.transfer = nullptr;
        state.done = true;
        state.error = "aborted";
        state.onDone = nullptr;
    }
    transfers.clear();
}

std::string WebClient::urlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
            byte == '.' || byte == '_' || byte == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        }
    }
    return escaped;
}

WebRequest WebClient::send(Request request) {
    auto state = std::make_shared<WebRequest::State>();
    state->onDone = std::move(request.onDone);
    const std::string url = request.method == Method::Get ? withQuery(request.url, request.fields) : request.url;
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        state->done = true;
        state->error = "only http and https are spoken: " + url;
        stillborn.push_back(state);
        return WebRequest(state);
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->state = state;
    transfer->client = this;
    transfer->maxReplyBytes = bounds.maxReplyBytes;
    transfer->started = std::chrono::steady_clock::now();
    std::chrono::milliseconds timeout = bounds.maxRequestTime;
    if (request.timeout.count() > 0 && (timeout.count() <= 0 || request.timeout < timeout)) timeout = request.timeout;
    transfer->timeoutMs = static_cast<long>(timeout.count());

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, request.method == Method::Get ? "GET" : "POST");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = transfer->timeoutMs > 0 ? static_cast<unsigned long>(transfer->timeoutMs) : 0;
    for (const auto& [name, value] : request.headers) {
        transfer->headerTexts.push_back(name);
        transfer->headerTexts.push_back(value);
    }
    if (request.method == Method::PostForm) {
        transfer->body = encodePairs(request.fields);
        transfer->headerTexts.emplace_back("Content-Type");
        transfer->headerTexts.emplace_back("application/x-www-form-urlencoded");
        attributes.requestData = transfer->body.data();
        attributes.requestDataSize = transfer->body.size();
    }
    for (const std::string& text : transfer->headerTexts) transfer->headerPointers.push_back(text.c_str());
    transfer->headerPointers.push_back(nullptr);
    attributes.requestHeaders = transfer->headerPointers.data();
    attributes.userData = transfer.get();
    attributes.onsuccess = &Transfer::onSuccess;
    attributes.onerror = &Transfer::onError;
    attributes.onprogress = &Transfer::onProgress;

    transfer->fetch = emscripten_fetch(&attributes, url.c_str());
    if (transfer->fetch == nullptr) {
        state->done = true;
        state->error = "the browser refused the request";
        stillborn.push_back(state);
        return WebRequest(state);
    }
    state->client = this;
    state->transfer = transfer.get();
    transfers.emplace(transfer.get(), std::move(transfer));
    return WebRequest(state);
}

void WebClient::cancel(WebRequest::State& state) {
    const auto found = transfers.find(state.transfer);
    if (found != transfers.end()) transfers.erase(found);
    std::erase_if(stillborn, [&state](const auto& waiting) { return waiting.get() == &state; });
    state.client = nullptr;
    state.transfer = nullptr;
    state.done = true;
    state.error = "aborted";
}

void WebClient::finish(Transfer& transfer, int) {
    WebRequest::State& state = *transfer.state;
    const emscripten_fetch_t& fetch = *transfer.fetch;
    state.status = fetch.status;
    const std::string tooLarge = "the reply is larger than " + std::to_string(transfer.maxReplyBytes) + " bytes; request given up";
    if (transfer.outcome == Transfer::Outcome::TooLarge) {
        state.error = tooLarge;
    } else if (fetch.status == 0) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - transfer.started);
        if (transfer.timeoutMs > 0 && waited.count() >= transfer.timeoutMs)
            state.error = "timed out: no complete reply within " + std::to_string(transfer.timeoutMs) + " ms";
        else
            state.error = "no connection to the server";
    } else {
        if (fetch.data != nullptr) state.body.assign(fetch.data, static_cast<std::size_t>(fetch.numBytes));
        state.retryAfter = retryAfterOf(transfer.fetch);
        if (state.body.size() > transfer.maxReplyBytes) {
            state.error = tooLarge;
            std::string().swap(state.body);
        } else if (fetch.status >= 400) {
            state.error = "HTTP status " + std::to_string(fetch.status) +
                          (fetch.statusText[0] != '\0' ? std::string(" ") + fetch.statusText : std::string());
        }
    }
    state.client = nullptr;
    state.transfer = nullptr;
    state.done = true;
}

void WebClient::poll() {
    std::vector<std::shared_ptr<WebRequest::State>> finished = std::move(stillborn);
    stillborn.clear();
    for (const auto& state : finished) {
        const auto found = transfers.find(state->transfer);
        if (found == transfers.end()) continue;
        finish(*found->second, 0);
        transfers.erase(found);
    }
    // As on the desktop, callbacks run only once the client is consistent again.
    for (const auto& state : finished) {
        if (!state->onDone) continue;
        const auto onDone = std::move(state->onDone);
        state->onDone = nullptr;
        onDone();
    }
}

}  // namespace engine
