// One line per request on standard error: time, client, method, path, status, duration; plain
// text or one JSON object a line.
// Query strings, bodies and headers are never written, so no token, salt or hash reaches the log.
// Request lines are gathered in memory and written by a flusher thread a few times a second
// (or once a buffer fills), so a busy event loop makes no write() per request; notes, the end
// of the log and every line before them are written at once, so a clean stop loses nothing.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class AccessLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Json: each line one JSON object ("time", then "client", "method", "path", "status", "ms"
    // for a request, or "message" for a note), for log collectors.
    enum class Format { Text, Json };

    // Without a sink, lines go to `descriptor` (standard error by default).
    explicit AccessLog(bool enabled, Sink sink = {}, int descriptor = 2, Format format = Format::Text);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void request(const std::string& client, const std::string& method, const std::string& path, int status,
                 double milliseconds);
    void note(const std::string& text);
    // Writes every line gathered so far.
    void flush();

    static constexpr std::chrono::milliseconds flushEvery{100};

private:
    // Threads append to one of several buffers, so parallel requests rarely meet on one lock.
    struct Shard {
        std::mutex mutex;
        std::string lines;
    };
    static constexpr std::size_t shardCount = 16;
    static constexpr std::size_t flushAtBytes = 64 * 1024;

    void writeOut(const std::string& text) const;
    void flushShard(Shard& shard);
    void runFlusher();

    const bool enabled_;
    const Sink sink_;
    const int descriptor_;
    const Format format_;
    std::mutex sinkMutex_;
    // Holds the order of writes: a note never overtakes request lines gathered before it.
    std::mutex writeMutex_;
    std::array<Shard, shardCount> shards_;
    std::mutex flusherMutex_;
    std::condition_variable flusherWake_;
    bool stopping_ = false;
    std::thread flusher_;
};

} // namespace server
