// The web client in the browser, on emscripten_fetch (the browser's own HTTP stack) in place
// of libcurl, with the desktop client's contract: poll() hands over finished requests in the
// order they finished, replies are capped in size and every request in time. The browser
// follows redirects itself before the page sees a reply (same-origin ones; a cross-origin one
// fails on the missing CORS headers), so a redirect is not refused here as it is on the desktop.
// Certificates are the browser's business: extraCaFile means nothing here.
// A form POST goes on fetch() with keepalive instead while the browser's allowance for such
// bodies lasts: the browser carries it to the server even when the page is closed meanwhile,
// where an XMLHttpRequest is cancelled with the page, and the run record and progress sent as
// the page is hidden would be lost.
#include "engine/net/WebClient.hpp"

#include <emscripten.h>
#include <emscripten/fetch.h>
#include <strings.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// emscripten_fetch_close frees a fetch without stopping its XMLHttpRequest, whose late events
// would then write into freed memory; so a fetch still running is stopped here first.
EM_JS(void, lantern_abort_fetch, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});

// Returns 0, sending nothing, when the body would take the page's keepalive bodies in flight
// past the 64 KiB browsers allow. The reply reaches lantern_keepalive_done unless the request
// was stopped first, with the reply's Retry-After; status -1 is a reply announced larger than
// maxBytes, 0 no reply.
EM_JS(int, lantern_keepalive_fetch, (unsigned id, const char* url, const char* const* headers, const char* body, int size,
                                     int timeoutMs, double maxBytes), {
    var allowance = 65536;
    var kept = Module.lanternKeepalive || (Module.lanternKeepalive = { inFlight: 0, requests: {} });
    if (kept.inFlight + size > allowance) return 0;
    var init = { method: "POST", headers: {}, keepalive: true, credentials: "same-origin", cache: "no-store" };
    for (var at = headers; HEAPU32[at >> 2]; at += 8) init.headers[UTF8ToString(HEAPU32[at >> 2])] = UTF8ToString(HEAPU32[(at + 4) >> 2]);
    init.body = HEAPU8.slice(body, body + size);
    var controller = new AbortController();
    init.signal = controller.signal;
    var entry = { controller: controller, size: size, timer: 0 };
    if (timeoutMs > 0) entry.timer = setTimeout(function() { controller.abort(); }, timeoutMs);
    kept.inFlight += size;
    kept.requests[id] = entry;
    var settle = function(status, text, bytes, retryAfter) {
        if (kept.requests[id] !== entry) return;
        delete kept.requests[id];
        kept.inFlight -= size;
        clearTimeout(entry.timer);
        var length = bytes ? bytes.length : 0;
        var data = _malloc(length + 1);
        HEAPU8.set(bytes || [], data);
        var textSize = lengthBytesUTF8(text) + 1;
        var textCopy = _malloc(textSize);
        stringToUTF8(text, textCopy, textSize);
        var waitSize = lengthBytesUTF8(retryAfter || "") + 1;
        var waitCopy = _malloc(waitSize);
        stringToUTF8(retryAfter || "", waitCopy, waitSize);
        _lantern_keepalive_done(id, status, textCopy, data, length, waitCopy);
        _free(waitCopy);
        _free(textCopy);
        _free(data);
    };
    fetch(UTF8ToString(url), init).then(function(reply) {
        if (Number(reply.headers.get("Content-Length") || 0) > maxBytes) {
            controller.abort();
            settle(-1, "", null);
            return;
        }
        return reply.arrayBuffer().then(function(data) {
            settle(reply.status, reply.statusText, new Uint8Array(data), reply.headers.get("Retry-After"));
        });
    }).catch(function() { settle(0, "", null); });
    return 1;
});

EM_JS(void, lantern_keepalive_stop, (unsigned id), {
    var kept = Module.lanternKeepalive;
    var entry = kept && kept.requests[id];
    if (!entry) return;
    delete kept.requests[id];
    kept.inFlight -= entry.size;
    clearTimeout(entry.timer);
    entry.controller.abort();
});

namespace engine {
namespace {

constexpr unsigned short fetchDone = 4;

struct KeptReply {
    int status = 0;
    std::string_view statusText;
    std::string_view body;
    std::string_view retryAfter;
};

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string retryAfterOf(emscripten_fetch_t* fetch) {
    std::string text(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
    std::string found;
    for (char** at = pairs; at != nullptr && at[0] != nullptr && at[1] != nullptr; at += 2)
        if (strcasecmp(at[0], "retry-after") == 0) found = at[1];
    emscripten_fetch_free_unpacked_response_headers(pairs);
    return trimmed(found);
}

// The transfers whose keepalive fetch may still answer, by the id the page's script knows.
std::unordered_map<unsigned, std::function<void(const KeptReply&)>>& keptTransfers() {
    static std::unordered_map<unsigned, std::function<void(const KeptReply&)>> waiting;
    return waiting;
}

}  // namespace

struct WebClient::Transfer {
    enum class Outcome { Running, Finished, Failed, TooLarge, Closing };

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (keptId != 0) {
            if (keptTransfers().erase(keptId) != 0) lantern_keepalive_stop(keptId);
            return;
        }
        if (fetch == nullptr) return;
        // Closing calls the error callback of a fetch in flight; it must find nothing to do.
        outcome = Outcome::Closing;
        if (fetch->readyState != fetchDone) lantern_abort_fetch(fetch->id);
        emscripten_fetch_close(fetch);
    }

    // Sends on a keepalive fetch; false when the browser's allowance has no room for the body.
    bool sendKept(const std::string& url) {
        static unsigned lastId = 0;
        const unsigned id = ++lastId;
        keptTransfers().emplace(id, [this](const KeptReply& reply) {
            keptId = 0;
            status = reply.status < 0 ? 0 : reply.status;
            statusText = reply.statusText;
            replyBody.assign(reply.body);
            retryAfter = trimmed(reply.retryAfter);
            arrived(reply.status < 0 ? Outcome::TooLarge : reply.status == 0 ? Outcome::Failed : Outcome::Finished);
        });
        if (lantern_keepalive_fetch(id, url.c_str(), headerPointers.data(), body.data(), static_cast<int>(body.size()),
                                    static_cast<int>(timeoutMs), static_cast<double>(maxReplyBytes)) == 0) {
            keptTransfers().erase(id);
            return false;
        }
        keptId = id;
        return true;
    }

    // The reply as the browser gave it, from either kind of request.
    void takeFetchReply() {
        status = fetch->status;
        statusText = fetch->statusText;
        if (fetch->data != nullptr) replyBody.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        retryAfter = retryAfterOf(fetch);
    }

    emscripten_fetch_t* fetch = nullptr;
    unsigned keptId = 0;
    int status = 0;
    std::string statusText;
    std::string replyBody;
    std::string retryAfter;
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

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void lantern_keepalive_done(unsigned id, int status, const char* statusText, const char* body,
                                                            int size, const char* retryAfter) {
    auto& waiting = engine::keptTransfers();
    const auto found = waiting.find(id);
    if (found == waiting.end()) return;
    const auto delivered = std::move(found->second);
    waiting.erase(found);
    delivered({status, statusText, std::string_view(body, static_cast<std::size_t>(size)), retryAfter});
}

namespace engine {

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

    if (request.method != Method::PostForm || !transfer->sendKept(url)) transfer->fetch = emscripten_fetch(&attributes, url.c_str());
    if (transfer->fetch == nullptr && transfer->keptId == 0) {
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
    if (transfer.fetch != nullptr) transfer.takeFetchReply();
    state.status = transfer.status;
    const std::string tooLarge = "the reply is larger than " + std::to_string(transfer.maxReplyBytes) + " bytes; request given up";
    if (transfer.outcome == Transfer::Outcome::TooLarge) {
        state.error = tooLarge;
    } else if (transfer.status == 0) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - transfer.started);
        if (transfer.timeoutMs > 0 && waited.count() >= transfer.timeoutMs)
            state.error = "timed out: no complete reply within " + std::to_string(transfer.timeoutMs) + " ms";
        else
            state.error = "no connection to the server";
    } else {
        state.body = std::move(transfer.replyBody);
        state.retryAfter = std::move(transfer.retryAfter);
        if (state.body.size() > transfer.maxReplyBytes) {
            state.error = tooLarge;
            std::string().swap(state.body);
        } else if (transfer.status >= 400) {
            state.error = "HTTP status " + std::to_string(transfer.status) +
                          (!transfer.statusText.empty() ? " " + transfer.statusText : std::string());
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
