// SQLite back end: a file in WAL mode with a pool of connections, so readers run side by side,
// and one writer thread that commits the writes of all callers in groups: every write waiting
// when a group starts joins it, runs in its own savepoint (so one failing write undoes only
// itself), and the group is committed, and synced, once. A caller returns only after the
// commit that holds its write, so nothing it was told is stored can be lost; a caller that
// must not wait (an event loop) is told by the writer right after that commit instead.
#pragma once

#include "server/storage/Database.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& path, const DatabaseOptions& options);
    ~SqliteDatabase() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void transact(Access access, const std::function<void(DbSession&)>& work) override;
    // `done` runs on the writer thread; it must hand anything slow to another thread.
    void writeLater(std::function<void(DbSession&)> work, Done done) override;

    class Connection;

private:
    struct WriteJob {
        const std::function<void(DbSession&)>* work = nullptr;
        std::function<void(DbSession&)> owned; // the work of a caller that does not wait
        std::exception_ptr failure;
        // A caller that does not wait is told through this; one that waits is woken.
        Done later;
        bool done = false;
        // Its own, so that a commit wakes only the callers whose writes it holds.
        std::condition_variable finished;
    };

    std::unique_ptr<Connection> acquire();
    void writeGroups();
    void commitGroup(const std::vector<std::shared_ptr<WriteJob>>& group);
    void release(std::unique_ptr<Connection> connection);

    std::mutex poolMutex_;
    std::condition_variable poolReady_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::unique_ptr<Connection> writer_;
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<WriteJob>> pending_;
    bool closing_ = false;
    std::thread writerThread_;
};

} // namespace server
