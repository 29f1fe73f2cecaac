// A tiny HTTP peer for the tests of the game's server client: a loopback socket that records
// every request byte for byte and answers each with the reply it was given, never, or by
// closing the connection. Written on plain sockets so that the recorded request is exactly
// what went over the wire, with nothing parsed or normalised on the way in.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// Accepts HTTP connections on one background thread, records what each client sent, then replies,
// holds the connection open or closes it. The thread reads a request, parses it, stores it under
// the lock while copying the current mode and reply, and only then acts on them. A test therefore
// calls answer, hang or closeEach before its client sends, and looks at requests or count
// afterwards. The lock covers the mode, the reply and the recorded list, which the test's thread
// and the server's thread share.
struct CapturedRequest {
    std::string raw;
    std::string method;
    std::string target;  // as on the request line: path and query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string path() const { return target.substr(0, target.find('?')); }
    // The name is looked up as given, so callers must pass it in lower case, the way parse stores
    // it.
    bool hasHeader(const std::string& name) const { return headers.contains(name); }
    // A missing header and one with an empty value both give an empty string; hasHeader tells them
    // apart.
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    // The decoded pairs of the form body or of the query, in the order they came.
    std::vector<std::pair<std::string, std::string>> form() const { return decodePairs(body); }
    std::vector<std::pair<std::string, std::string>> query() const {
        const auto mark = target.find('?');
        return mark == std::string::npos ? std::vector<std::pair<std::string, std::string>>{}
                                         : decodePairs(target.substr(mark + 1));
    }

    // Undoes form encoding: "a%20b+c" becomes "a b c". A '%' without two hex digits after it is
    // kept as it stands.
    static std::string decode(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    // Splits first and decodes afterwards, so an encoded "%26" or "%3D" stays inside its name or
    // value. "a=1&b" gives (a, 1) and (b, empty). Nothing between two '&' gives a pair of empty
    // strings, while a trailing '&' adds no pair.
    static std::vector<std::pair<std::string, std::string>> decodePairs(const std::string& text) {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('&', start);
            if (end == std::string::npos) end = text.size();
            const std::string pair = text.substr(start, end - start);
            const auto equals = pair.find('=');
            if (equals == std::string::npos) pairs.emplace_back(decode(pair), "");
            else pairs.emplace_back(decode(pair.substr(0, equals)), decode(pair.substr(equals + 1)));
            start = end + 1;
        }
        return pairs;
    }
};

class CaptureServer {
public:
    enum class Mode { Answer, Hang, Close };
    struct Reply {
        int status = 200;
        std::string body = R"({"result":"success"})";
        std::string contentType = "application/json";
        // How long the server waits before it answers.
        std::chrono::milliseconds delay{0};
        // Further header lines, as "Name: value".
        std::vector<std::string> headers{};
    };

    CaptureServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        address.sin_port = 0;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0)
            ADD_FAILURE() << "the capture server could not listen";
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        boundPort = ntohs(address.sin_port);
        // Started last, so the thread finds the socket already listening and the members it uses
        // already initialised.
        worker = std::thread([this] { serve(); });
    }
    ~CaptureServer() {
        // The thread must end before any socket is closed, since it uses the listener and the hung
        // list until then. The join can last as long as a reply's delay or the one-second read
        // timeout.
        running = false;
        worker.join();
        for (const int held : hung) ::close(held);
        ::close(listener);
    }
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    int port() const { return boundPort; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(boundPort) + "/"; }

    void answer(Reply reply) {
        const std::lock_guard lock(guard);
        mode = Mode::Answer;
        answerWith = std::move(reply);
    }
    // The next requests get these replies, one each in turn; those after them the usual one.
    void answerFirst(std::vector<Reply> replies) {
        const std::lock_guard lock(guard);
        mode = Mode::Answer;
        firstReplies.insert(firstReplies.end(), replies.begin(), replies.end());
    }
    void hang() {
        const std::lock_guard lock(guard);
        mode = Mode::Hang;
    }
    void closeEach() {
        const std::lock_guard lock(guard);
        mode = Mode::Close;
    }

    std::vector<CapturedRequest> requests() const {
        const std::lock_guard lock(guard);
        return captured;
    }
    std::size_t count() const {
        const std::lock_guard lock(guard);
        return captured.size();
    }
    // Replies sent in full so far, so a test can wait for one that must come to nothing.
    std::size_t answered() const { return sent; }
    void clear() {
        const std::lock_guard lock(guard);
        captured.clear();
    }

private:
    void serve() {
        while (running) {
            pollfd waiting{listener, POLLIN, 0};
            // The short timeout brings the loop back to check running, so an idle server stops
            // within about 20 ms.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) continue;
            handle(connection);
        }
    }

    // Reads one whole request (headers, then Content-Length bytes of body), or gives up when
    // the client goes quiet for a second.
    void handle(int connection) {
        std::string raw;
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        char buffer[4096];
        while (running) {
            if (headerEnd != std::string::npos && raw.size() >= headerEnd + 4 + wanted) break;
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 1000) <= 0) break;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            raw.append(buffer, static_cast<std::size_t>(got));
            if (headerEnd == std::string::npos && (headerEnd = raw.find("\r\n\r\n")) != std::string::npos)
                wanted = contentLength(raw.substr(0, headerEnd));
        }
        CapturedRequest request = parse(raw, headerEnd);
        Mode now;
        Reply reply;
        {
            const std::lock_guard lock(guard);
            captured.push_back(std::move(request));
            now = mode;
            reply = answerWith;
            if (now == Mode::Answer && !firstReplies.empty()) {
                reply = std::move(firstReplies.front());
                firstReplies.erase(firstReplies.begin());
            }
        }
        if (now == Mode::Hang) {
            hung.push_back(connection);
            return;
        }
        if (now == Mode::Answer) {
            std::this_thread::sleep_for(reply.delay);
            std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                               "\r\nContent-Type: " + reply.contentType +
                               "\r\nContent-Length: " + std::to_string(reply.body.size());
            for (const std::string& header : reply.headers) text += "\r\n" + header;
            text += "\r\nConnection: close\r\n\r\n" + reply.body;
            ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
            ++sent;
        }
        ::close(connection);
    }

    static std::string lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    static std::size_t contentLength(const std::string& head) {
        const std::string lowered = lower(head);
        const auto at = lowered.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }
    static CapturedRequest parse(const std::string& raw, std::size_t headerEnd) {
        CapturedRequest request;
        request.raw = raw;
        if (headerEnd == std::string::npos) return request;
        const std::string head = raw.substr(0, headerEnd);
        request.body = raw.substr(headerEnd + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const auto firstSpace = requestLine.find(' ');
        const auto secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const std::size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                request.headers[lower(line.substr(0, colon))] = value;
            }
            lineEnd = next;
        }
        return request;
    }
    static const char* reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 400: return "Bad Request";
            case 401: return "Unauthorized";
            case 404: return "Not Found";
            case 429: return "Too Many Requests";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }

    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> running{true};
    std::thread worker;
    mutable std::mutex guard;
    Mode mode = Mode::Answer;
    Reply answerWith;
    std::vector<Reply> firstReplies;
    std::vector<CapturedRequest> captured;
    std::atomic<std::size_t> sent{0};
    std::vector<int> hung;
};

}  // namespace testsupport
