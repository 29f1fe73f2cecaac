// SQLite back end: a file in WAL mode with a pool of connections, so readers run side by side;
// writers queue on one in-process lock instead of spinning on SQLite's busy handler.
#pragma once

#include "server/storage/Database.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& path, const DatabaseOptions& options);
    ~SqliteDatabase() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void transact(Access access, const std::function<void(DbSession&)>& work) override;

    class Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::mutex poolMutex_;
    std::condition_variable poolReady_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex writeMutex_;
};

} // namespace server
