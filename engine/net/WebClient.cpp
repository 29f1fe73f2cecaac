// libcurl's multi interface under the web client. poll() never blocks: curl_multi_perform
// does whatever the sockets allow right now, and name lookups run on curl's resolver
// threads, so a slow server never holds up a frame.
#include "engine/net/WebClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// libcurl wants one global set-up before any handle and one tear-down after the last.
void ensureCurlGlobal() {
    struct Global {
        Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~Global() { curl_global_cleanup(); }
        Global(const Global&) = delete;
        Global& operator=(const Global&) = delete;
    };
    // Built on the first call, once even with several threads. The client's constructor calls
    // this, so the set-up is complete before any client is and outlives even a static one.
    static const Global global;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
// Text allocated by libcurl has to go back through curl_free, not delete.
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

}  // namespace

struct WebClient::Transfer {
    std::unique_ptr<CURL, EasyCleanup> easy;
    std::unique_ptr<curl_slist, ListFree> headers;
    std::shared_ptr<WebRequest::State> state;
    std::string statusLine;
    char errorText[CURL_ERROR_SIZE] = {};
    std::size_t maxReplyBytes = 0;
    long timeoutMs = 0;
    bool tooLarge = false;

    // A reply past the cap stops here: returning less than was given ends the transfer.
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        std::string& body = transfer.state->body;
        if (body.size() + size * count > transfer.maxReplyBytes) {
            transfer.tooLarge = true;
            return 0;
        }
        body.append(data, size * count);
        return size * count;
    }
    // Keeps the last status line and its Retry-After: after a "100 Continue" the real reply follows.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            transfer.statusLine = line;
            transfer.state->retryAfter.clear();
        } else if (constexpr std::string_view name = "retry-after:"; line.size() >= name.size() &&
                   std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
                       return a == std::tolower(static_cast<unsigned char>(b));
                   })) {
            line.remove_prefix(name.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
            transfer.state->retryAfter = line;
        }
        return size * count;
    }
};

void WebClient::MultiCleanup::operator()(void* handle) const { curl_multi_cleanup(handle); }

WebClient::WebClient() : WebClient(Limits{}) {}

WebClient::WebClient(Limits limits) : bounds(limits) {
    // Has to come before curl_multi_init, the first handle made here.
    ensureCurlGlobal();
    multi.reset(curl_multi_init());
}

// Easy handles leave the multi handle before either is cleaned up. Request handles may outlive the
// client, so their states are marked done and lose their pointer to it; their callbacks are
// dropped, not run.
WebClient::~WebClient() {
    for (auto& [key, transfer] : transfers) {
        curl_multi_remove_handle(multi.get(), transfer->easy.get());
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
    // Since libcurl 7.82 escaping needs no easy handle.
    const std::unique_ptr<char, CurlFree> escaped(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
    return escaped ? std::string(escaped.get()) : std::string();
}

WebRequest WebClient::send(Request request) {
    // Shared by the transfer, which fills it, and the returned handle, which reads it, so either
    // may go first.
    auto state = std::make_shared<WebRequest::State>();
    state->onDone = std::move(request.onDone);
    auto transfer = std::make_unique<Transfer>();
    transfer->state = state;
    transfer->easy.reset(curl_easy_init());
    CURL* easy = transfer->easy.get();

    const std::string url =
        request.method == Method::Get ? withQuery(request.url, request.fields) : request.url;
    // libcurl copies string options, so the local url may go out of scope after this call.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    // The raw pointer stays valid when the unique_ptr moves into the map below, because the object
    // itself does not move.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The bundle file is replaced; the system's certificate directory stays in use beside it.
    if (!request.extraCaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.extraCaFile.c_str());
    // Copied into the transfer, so setLimits() does not affect requests under way. onBody() checks
    // it too, as a reply may announce no length.
    transfer->maxReplyBytes = bounds.maxReplyBytes;
    // A length announced in the headers fails the request before any of the body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounds.maxReplyBytes));
    if (bounds.maxReceiveBytesPerSecond > 0)
        curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(bounds.maxReceiveBytesPerSecond));
    // The shorter of the two limits wins: with a bound of 30 s, a request asking for 5 s gets 5
    // and one asking for 60 gets 30. Without a bound the request's own timeout counts, and with
    // neither there is none.
    std::chrono::milliseconds timeout = bounds.maxRequestTime;
    if (request.timeout.count() > 0 && (timeout.count() <= 0 || request.timeout < timeout)) timeout = request.timeout;
    if (timeout.count() > 0) {
        transfer->timeoutMs = static_cast<long>(timeout.count());
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer->timeoutMs);
    }

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (request.method == Method::PostForm) {
        const std::string form = encodePairs(request.fields);
        // The size goes first, since COPYPOSTFIELDS copies that many bytes at once. The copying
        // option is needed because form dies at the end of this block.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        // Without this curl waits a second for a "100 Continue" before sending larger forms.
        headers = curl_slist_append(headers, "Expect:");
    }
    // Unlike strings, the header list is not copied by libcurl, so the transfer owns it for as
    // long as the request runs.
    transfer->headers.reset(headers);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    const CURLMcode added = curl_multi_add_handle(multi.get(), easy);
    if (added != CURLM_OK) {
        state->done = true;
        state->error = curl_multi_strerror(added);
        // The transfer ends with this function, but its state waits here so that the callback
        // still comes from poll() and not from inside send().
        stillborn.push_back(state);
        return WebRequest(state);
    }
    // Set only once the handle has been added; the easy handle is also the key under which
    // cancel() and poll() find the transfer.
    state->client = this;
    state->transfer = easy;
    transfers.emplace(easy, std::move(transfer));
    return WebRequest(state);
}

// Erasing the transfer drops its share of the state, which is written to afterwards, so the caller
// must hold its own share during the call. A state with no running transfer is only marked.
void WebClient::cancel(WebRequest::State& state) {
    const auto found = transfers.find(state.transfer);
    if (found != transfers.end()) {
        curl_multi_remove_handle(multi.get(), found->second->easy.get());
        transfers.erase(found);
    }
    state.client = nullptr;
    state.transfer = nullptr;
    state.done = true;
    state.error = "aborted";
}

// Turns the outcome into the state's status and error text. Runs while the easy handle is still
// alive, since the status and redirect target are read from it. The size check comes first because
// an overrun in onBody() would otherwise pass for a general transport error.
void WebClient::finish(Transfer& transfer, int result) {
    WebRequest::State& state = *transfer.state;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &state.status);
    const std::string statusText =
        !transfer.statusLine.empty() ? transfer.statusLine : "HTTP status " + std::to_string(state.status);
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        state.error = "the reply is larger than " + std::to_string(transfer.maxReplyBytes) + " bytes; request given up";
        // Half a reply is no reply.
        std::string().swap(state.body);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        state.error = "timed out: no complete reply within " + std::to_string(transfer.timeoutMs) + " ms";
        std::string().swap(state.body);
    } else if (result != CURLE_OK) {
        // libcurl does not fill the error buffer for every failure, so the general text for the
        // code stands in when it is empty.
        state.error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(static_cast<CURLcode>(result));
    } else if (state.status >= 400) {
        // An HTTP error is a completed transfer to libcurl, so it arrives with CURLE_OK and is
        // recognised by status alone. The body is kept and can be read along with the error.
        state.error = statusText;
    } else if (state.status >= 300) {
        // The text belongs to the easy handle, so it is copied into the error here. It stays null
        // when the reply names no target, as with a 304.
        char* location = nullptr;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_REDIRECT_URL, &location);
        state.error = statusText + ": redirect" + (location ? std::string(" to ") + location : std::string()) +
                      " not followed";
    }
    state.client = nullptr;
    state.transfer = nullptr;
    state.done = true;
}

void WebClient::poll() {
    // Requests that never started are reported ahead of those finishing now. The list holds a
    // share of each state, so one survives a callback that releases its handle.
    std::vector<std::shared_ptr<WebRequest::State>> finished = std::move(stillborn);
    stillborn.clear();
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = transfers.find(message->easy_handle);
        if (found == transfers.end()) continue;
        // The order matters: removing the handle invalidates the message, so its result is read
        // first, and erasing the transfer destroys the easy handle, so that comes last.
        finish(*found->second, message->data.result);
        finished.push_back(found->second->state);
        curl_multi_remove_handle(multi.get(), message->easy_handle);
        transfers.erase(found);
    }
    // Callbacks run only now, when the client is consistent again: they may send new
    // requests, or abort and release others, including ones that finished alongside theirs.
    for (const auto& state : finished) {
        // Checked at its turn, because an earlier callback in this loop may have cleared it.
        if (!state->onDone) continue;
        // Moved out before the call, so it runs once at most and whatever it captured is released
        // when this pass ends.
        const auto onDone = std::move(state->onDone);
        state->onDone = nullptr;
        onDone();
    }
}

}  // namespace engine
