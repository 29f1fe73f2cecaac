// Formats request lines into per-thread buffers and writes them out in batches; the time of
// day is formatted once per second per thread.
#include "server/http/AccessLog.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace server {

namespace {

// The cached text belongs to the calling thread, so no lock is needed. The returned reference
// shows new text once a later call on that thread meets another second.
const std::string& utcNow() {
    thread_local std::time_t formattedSecond = -1;
    thread_local std::string text;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (now != formattedSecond) {
        std::tm parts{};
        gmtime_r(&now, &parts);
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
        text = buffer;
        formattedSecond = now;
    }
    return text;
}

// A path is the client's text: control bytes in it must not start a forged log line.
void appendPrintable(std::string& out, const std::string& text) {
    const std::size_t most = text.size() < 256 ? text.size() : 256;
    for (std::size_t i = 0; i < most; ++i) {
        const char c = text[i];
        out += (c < 0x20 || c > 0x7e) ? '?' : c;
    }
}

// The same as a JSON string's content: printable ASCII needs only these two escapes.
void appendJsonPrintable(std::string& out, const std::string& text) {
    const std::size_t most = text.size() < 256 ? text.size() : 256;
    for (std::size_t i = 0; i < most; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += (c < 0x20 || c > 0x7e) ? '?' : c;
    }
}

// Threads are numbered in the order of their first request and keep their shard for life. With 16
// shards, the 17th thread shares the first one's.
std::size_t shardOfThisThread(std::size_t shards) {
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t shard = next.fetch_add(1) % shards;
    return shard;
}

} // namespace

AccessLog::AccessLog(bool enabled, Sink sink, int descriptor, Format format)
    : enabled_(enabled), sink_(std::move(sink)), descriptor_(descriptor), format_(format) {
    if (enabled_) {
        flusher_ = std::thread([this] { runFlusher(); });
    }
}

AccessLog::~AccessLog() {
    {
        const std::lock_guard lock(flusherMutex_);
        // Set under the mutex so that the flusher cannot miss the wake-up between testing the flag
        // and going to sleep.
        stopping_ = true;
    }
    flusherWake_.notify_all();
    if (flusher_.joinable()) {
        flusher_.join();
    }
    // Picks up lines added after the flusher's last round; the thread has ended by now.
    flush();
}

void AccessLog::runFlusher() {
    std::unique_lock lock(flusherMutex_);
    // wait_for returns the flag's value: false after a quiet 100 ms, which leads to a flush, and
    // true on stopping, which ends the loop. The mutex is released during the flush so that a slow
    // write does not hold up the destructor.
    while (!flusherWake_.wait_for(lock, flushEvery, [this] { return stopping_; })) {
        lock.unlock();
        flush();
        lock.lock();
    }
}

void AccessLog::writeOut(const std::string& text) const {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the next round goes on from the first unwritten
        // byte.
        const ssize_t wrote = ::write(descriptor_, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return; // nowhere left to report a failing log
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// Callers hold writeMutex_, which keeps two batches of one shard in order. The shard's own lock
// covers only the swap, so threads can go on adding lines during the write.
void AccessLog::flushShard(Shard& shard) {
    std::string lines;
    {
        const std::lock_guard lock(shard.mutex);
        lines.swap(shard.lines);
    }
    if (lines.empty()) {
        return;
    }
    if (sink_) {
        const std::lock_guard lock(sinkMutex_);
        std::size_t start = 0;
        for (std::size_t end = lines.find('\n'); end != std::string::npos; end = lines.find('\n', start)) {
            // The sink gets each line without its line break.
            sink_(lines.substr(start, end - start));
            start = end + 1;
        }
        return;
    }
    writeOut(lines);
}

void AccessLog::flush() {
    const std::lock_guard order(writeMutex_);
    for (Shard& shard : shards_) {
        flushShard(shard);
    }
}

void AccessLog::request(const std::string& client, const std::string& method, const std::string& path, int status,
                        double milliseconds) {
    if (!enabled_) {
        return;
    }
    char tail[64];
    Shard& shard = shards_[shardOfThisThread(shardCount)];
    bool full = false;
    if (format_ == Format::Json) {
        // Written by hand rather than through a JSON writer: this runs for every request, and
        // every field is either a number or printable ASCII by now.
        std::snprintf(tail, sizeof tail, "\",\"status\":%d,\"ms\":%.1f}\n", status, milliseconds);
        const std::lock_guard lock(shard.mutex);
        std::string& out = shard.lines;
        out += "{\"time\":\"";
        out += utcNow();
        out += "\",\"client\":\"";
        appendJsonPrintable(out, client);
        out += "\",\"method\":\"";
        appendJsonPrintable(out, method);
        out += "\",\"path\":\"";
        appendJsonPrintable(out, path);
        out += tail;
        full = out.size() >= flushAtBytes;
    } else {
        std::snprintf(tail, sizeof tail, " %d %.1fms\n", status, milliseconds);
        const std::lock_guard lock(shard.mutex);
        std::string& out = shard.lines;
        out += utcNow();
        out += ' ';
        appendPrintable(out, client);
        out += ' ';
        appendPrintable(out, method);
        out += ' ';
        appendPrintable(out, path);
        out += tail;
        full = out.size() >= flushAtBytes;
    }
    if (full) {
        const std::lock_guard order(writeMutex_);
        flushShard(shard);
    }
}

void AccessLog::note(const std::string& text) {
    const std::lock_guard order(writeMutex_);
    for (Shard& shard : shards_) {
        flushShard(shard);
    }
    const std::string line =
        format_ == Format::Json
            ? nlohmann::ordered_json{{"time", utcNow()}, {"message", text}}.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            : utcNow() + " " + text;
    if (sink_) {
        const std::lock_guard lock(sinkMutex_);
        sink_(line);
        return;
    }
    writeOut(line + "\n");
}

} // namespace server
