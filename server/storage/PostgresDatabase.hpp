// PostgreSQL back end over libpq: a pool of connections, each with its own prepared statements,
// for the workers, and the connections of each event loop (PostgresLoopClient) for the writes
// a loop sends itself; for deployments that run several servers against one database.
#pragma once

#include "server/storage/Database.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

class PostgresDatabase final : public Database {
public:
    PostgresDatabase(const std::string& url, const DatabaseOptions& options);
    ~PostgresDatabase() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    void transact(Access access, const std::function<void(DbSession&)>& work) override;
    // On `loop`'s own thread, through that loop's connections; `done` comes on the loop.
    void writeInRounds(const boost::asio::any_io_executor& loop, DbRound first, NextRound next, Done done) override;

    class Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string url_;
    int connectionsPerLoop_;
    std::mutex poolMutex_;
    std::condition_variable poolReady_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

} // namespace server
