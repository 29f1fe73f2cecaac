// The PostgreSQL connections of one event loop, driven through libpq's asynchronous interface
// by the loop's own poller, so a write is sent, awaited and answered without leaving the loop.
// Made by PostgresDatabase at a loop's first write and owned by the loop (an Asio service), so
// its connections go with the loop.
#pragma once

#include "server/storage/Database.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/execution_context.hpp>

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

class PostgresLoopClient final : public boost::asio::execution_context::service {
public:
    static boost::asio::execution_context::id id;

    explicit PostgresLoopClient(boost::asio::execution_context& context);
    ~PostgresLoopClient() override;

    // On `loop`, the context's own, only; `done` is called on it. A write waits for a free
    // connection; the loop opens at most `connections` to `url`, the first write's.
    void write(const std::string& url, int connections, const boost::asio::any_io_executor& loop, DbRound first,
               Database::NextRound next, Database::Done done);

private:
    struct Job;
    struct Link;
    using LinkPtr = std::shared_ptr<Link>;

    void shutdown() override;
    LinkPtr connect();
    // Gives waiting writes to free connections, opening more up to the most allowed.
    void assign();
    void begin(const LinkPtr& link);
    void send(const LinkPtr& link, const DbRound& round, bool begins);
    void flush(const LinkPtr& link);
    void awaitResults(const LinkPtr& link);
    void readResults(const LinkPtr& link);
    void roundEnded(const LinkPtr& link);
    void rollBack(const LinkPtr& link, std::exception_ptr failure);
    void finish(const LinkPtr& link, std::exception_ptr failure);
    // The connection broke: its write fails with `failure`, and it is closed.
    void drop(const LinkPtr& link, std::exception_ptr failure);

    std::string url_;
    std::size_t most_ = 1;
    std::optional<boost::asio::any_io_executor> loop_;
    std::vector<LinkPtr> links_;
    std::deque<std::unique_ptr<Job>> waiting_;
};

} // namespace server
