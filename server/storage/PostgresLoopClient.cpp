// One write at a time per connection, each round pipelined and ended by a sync; every wait is
// a readiness wait on the connection's socket in the loop's poller.
#include "server/storage/PostgresLoopClient.hpp"

#include "server/storage/PostgresWire.hpp"

#include <boost/asio/posix/stream_descriptor.hpp>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <utility>

namespace server {

namespace asio = boost::asio;

namespace {
// A transaction the database gave up (or that saw a state it cannot go on from) runs again,
// as transact does, this many times in all.
constexpr int attempts = 3;

bool runsAgain(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DbRetry&) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

asio::execution_context::id PostgresLoopClient::id;

struct PostgresLoopClient::Job {
    DbRound first;
    Database::NextRound next;
    Database::Done done;
    int attempt = 1;
};

struct PostgresLoopClient::Link {
    Link(PostgresWire::Conn connection, asio::posix::stream_descriptor descriptor)
        : conn(std::move(connection)), socket(std::move(descriptor)) {}

    PostgresWire::Conn conn;
    asio::posix::stream_descriptor socket; // a duplicate of libpq's, for the poller
    bool closed = false;
    bool reading = false;
    bool writing = false;
    std::map<std::string, std::string, std::less<>> prepared; // statement names by SQL
    std::uint64_t named = 0;
    std::unique_ptr<Job> job;
    // The round in flight.
    std::vector<std::string> preparedNow; // forgotten when the round fails
    std::size_t ended = 0;                // commands whose results were all read
    std::vector<std::size_t> statementOf; // by command: the statement whose rows it gives, or none
    bool commits = false;
    bool rollingBack = false;
    std::vector<std::vector<DbRow>> results;
    PostgresWire::Result failed;
    std::exception_ptr failure; // the write's, while its rollback goes out
};

PostgresLoopClient::PostgresLoopClient(asio::execution_context& context) : asio::execution_context::service(context) {}

PostgresLoopClient::~PostgresLoopClient() = default;

void PostgresLoopClient::shutdown() {
    for (const LinkPtr& link : links_) {
        link->closed = true;
        boost::system::error_code ignored;
        link->socket.close(ignored);
        link->job.reset();
    }
    links_.clear();
    waiting_.clear();
}

PostgresLoopClient::LinkPtr PostgresLoopClient::connect() {
    PostgresWire::Conn conn(PQconnectdb(url_.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        // The URL may hold a password: report libpq's reason, never the URL.
        throw DbError("cannot connect to PostgreSQL: " + std::string(conn ? PQerrorMessage(conn.get()) : "out of memory"));
    }
    const PostgresWire::Result quiet(PQexec(conn.get(), "SET client_min_messages TO warning"));
    if (!PostgresWire::succeeded(quiet.get())) {
        PostgresWire::raise(quiet.get(), conn.get());
    }
    const int descriptor = PQsocket(conn.get()) < 0 ? -1 : ::dup(PQsocket(conn.get()));
    if (descriptor < 0 || PQsetnonblocking(conn.get(), 1) != 0 || PQenterPipelineMode(conn.get()) != 1) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        throw DbError("PostgreSQL: " + std::string(PQerrorMessage(conn.get())));
    }
    return std::make_shared<Link>(std::move(conn), asio::posix::stream_descriptor(*loop_, descriptor));
}

void PostgresLoopClient::write(const std::string& url, int connections, const asio::any_io_executor& loop,
                               DbRound first, Database::NextRound next, Database::Done done) {
    if (!loop_) {
        url_ = url;
        most_ = static_cast<std::size_t>(std::max(1, connections));
        loop_.emplace(loop);
    }
    waiting_.push_back(std::make_unique<Job>(Job{std::move(first), std::move(next), std::move(done)}));
    assign();
}

void PostgresLoopClient::assign() {
    while (!waiting_.empty()) {
        const auto free = std::find_if(links_.begin(), links_.end(), [](const LinkPtr& link) { return !link->job; });
        LinkPtr link;
        if (free != links_.end()) {
            link = *free;
        } else if (links_.size() < most_) {
            try {
                link = connect();
            } catch (...) {
                // Only writes that no open connection will take fail with the database unreachable.
                if (!links_.empty()) {
                    return;
                }
                const std::exception_ptr failure = std::current_exception();
                auto jobs = std::move(waiting_);
                for (const auto& job : jobs) {
                    job->done(failure);
                }
                return;
            }
            links_.push_back(link);
        } else {
            return;
        }
        link->job = std::move(waiting_.front());
        waiting_.pop_front();
        begin(link);
    }
}

void PostgresLoopClient::begin(const LinkPtr& link) { send(link, link->job->first, true); }

void PostgresLoopClient::send(const LinkPtr& link, const DbRound& round, bool begins) {
    PGconn* conn = link->conn.get();
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    link->ended = 0;
    link->statementOf.clear();
    link->results.assign(round.statements.size(), {});
    link->failed.reset();
    link->preparedNow.clear();
    link->commits = round.commits;
    bool sent = true;
    const auto control = [&](const char* sql) {
        sent = sent && PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        link->statementOf.push_back(none);
    };
    if (begins) {
        control("BEGIN");
    }
    for (std::size_t i = 0; i < round.statements.size(); ++i) {
        const DbStatement& statement = round.statements[i];
        auto found = link->prepared.find(statement.sql);
        if (found == link->prepared.end()) {
            std::string name = "a" + std::to_string(link->named++);
            sent = sent && PQsendPrepare(conn, name.c_str(), statement.sql.c_str(),
                                         static_cast<int>(statement.params.size()), nullptr) == 1;
            link->statementOf.push_back(none);
            found = link->prepared.emplace(statement.sql, std::move(name)).first;
            link->preparedNow.push_back(statement.sql);
        }
        const PostgresWire::Values values(statement.params);
        sent = sent && PQsendQueryPrepared(conn, found->second.c_str(), values.count(), values.pointers.data(), nullptr,
                                           nullptr, 0) == 1;
        link->statementOf.push_back(i);
    }
    if (round.commits) {
        control("COMMIT");
    }
    sent = sent && PQpipelineSync(conn) == 1;
    if (!sent) {
        drop(link, std::make_exception_ptr(DbError("PostgreSQL: " + std::string(PQerrorMessage(conn)))));
        return;
    }
    flush(link);
    awaitResults(link);
}

void PostgresLoopClient::flush(const LinkPtr& link) {
    if (link->closed) {
        return;
    }
    const int left = PQflush(link->conn.get());
    if (left < 0) {
        drop(link, std::make_exception_ptr(DbError("PostgreSQL: " + std::string(PQerrorMessage(link->conn.get())))));
        return;
    }
    if (left == 1 && !link->writing) {
        link->writing = true;
        link->socket.async_wait(asio::posix::descriptor_base::wait_write, [this, link](boost::system::error_code ec) {
            link->writing = false;
            if (!ec && !link->closed) {
                flush(link);
            }
        });
    }
}

void PostgresLoopClient::awaitResults(const LinkPtr& link) {
    if (link->closed || link->reading) {
        return;
    }
    link->reading = true;
    link->socket.async_wait(asio::posix::descriptor_base::wait_read, [this, link](boost::system::error_code ec) {
        link->reading = false;
        if (!ec && !link->closed) {
            readResults(link);
        }
    });
}

void PostgresLoopClient::readResults(const LinkPtr& link) {
    PGconn* conn = link->conn.get();
    if (PQconsumeInput(conn) != 1 || PQstatus(conn) == CONNECTION_BAD) {
        drop(link, std::make_exception_ptr(DbError("PostgreSQL: " + std::string(PQerrorMessage(conn)))));
        return;
    }
    while (link->job && !PQisBusy(conn)) {
        PGresult* raw = PQgetResult(conn);
        if (raw == nullptr) {
            ++link->ended;
            continue;
        }
        PostgresWire::Result result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_PIPELINE_SYNC) {
            roundEnded(link);
            return;
        }
        if (status == PGRES_PIPELINE_ABORTED) {
            continue;
        }
        if (!PostgresWire::succeeded(raw)) {
            if (!link->failed) {
                link->failed = std::move(result);
            }
        } else if (!link->rollingBack && link->ended < link->statementOf.size() &&
                   link->statementOf[link->ended] < link->results.size()) {
            link->results[link->statementOf[link->ended]] = PostgresWire::rowsOf(raw);
        }
    }
    awaitResults(link);
}

void PostgresLoopClient::roundEnded(const LinkPtr& link) {
    if (link->rollingBack) {
        link->rollingBack = false;
        finish(link, std::exchange(link->failure, nullptr));
        return;
    }
    DbRound round;
    try {
        if (link->failed) {
            for (const std::string& sql : link->preparedNow) {
                link->prepared.erase(sql); // a name is never used twice, so nothing is left to clash
            }
            PostgresWire::raise(link->failed.get(), link->conn.get());
        }
        if (!link->commits) {
            round = link->job->next(link->results);
        }
    } catch (...) {
        rollBack(link, std::current_exception());
        return;
    }
    if (link->commits) {
        // Committed: nothing is left to roll back, whatever the rows say.
        std::exception_ptr failure;
        try {
            if (link->job->next) {
                link->job->next(link->results);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        finish(link, failure);
        return;
    }
    send(link, round, false);
}

void PostgresLoopClient::rollBack(const LinkPtr& link, std::exception_ptr failure) {
    PGconn* conn = link->conn.get();
    link->failure = std::move(failure);
    link->rollingBack = true;
    link->failed.reset();
    if (PQsendQueryParams(conn, "ROLLBACK", 0, nullptr, nullptr, nullptr, nullptr, 0) != 1 || PQpipelineSync(conn) != 1) {
        drop(link, std::exchange(link->failure, nullptr));
        return;
    }
    flush(link);
    awaitResults(link);
}

void PostgresLoopClient::finish(const LinkPtr& link, std::exception_ptr failure) {
    if (failure && runsAgain(failure) && link->job->attempt < attempts) {
        ++link->job->attempt;
        begin(link);
        return;
    }
    const std::unique_ptr<Job> job = std::move(link->job);
    // The next write goes out before this one's caller is told.
    assign();
    job->done(failure);
}

void PostgresLoopClient::drop(const LinkPtr& link, std::exception_ptr failure) {
    link->closed = true;
    boost::system::error_code ignored;
    link->socket.close(ignored);
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    const std::unique_ptr<Job> job = std::move(link->job);
    assign();
    if (job) {
        job->done(failure);
    }
}

} // namespace server
