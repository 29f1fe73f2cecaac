// Connections, prepared statements and transactions on PostgreSQL.
#include "server/storage/PostgresDatabase.hpp"

#include "server/storage/PostgresLoopClient.hpp"
#include "server/storage/PostgresWire.hpp"

#include <boost/asio/execution/context.hpp>
#include <boost/asio/query.hpp>

#include <map>
#include <string_view>
#include <utility>

namespace server {

using Result = PostgresWire::Result;
using Values = PostgresWire::Values;

class PostgresDatabase::Connection final : public DbSession {
public:
    // Throwing from the body still destroys conn_, so a handle whose connect failed is closed too.
    // PQconnectdb gives null only when it cannot allocate the handle.
    explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
            // The URL may hold a password: report libpq's reason, never the URL.
            throw DbError("cannot connect to PostgreSQL: " +
                          std::string(conn_ ? PQerrorMessage(conn_.get()) : "out of memory"));
        }
        script("SET client_min_messages TO warning");
    }

    // A pipeline that could not be sent whole leaves the connection unusable too.
    bool healthy() const {
        return PQstatus(conn_.get()) == CONNECTION_OK && PQpipelineStatus(conn_.get()) == PQ_PIPELINE_OFF;
    }

    std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params) override {
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        if (!queued_.empty()) {
            queued_.push_back({name, params});
            return PostgresWire::rowsOf(sendQueued().get());
        }
        const Values values(params);
        const Result result(PQexecPrepared(conn_.get(), name.c_str(), values.count(), values.pointers.data(), nullptr,
                                           nullptr, 0));
        check(result.get());
        return PostgresWire::rowsOf(result.get());
    }

    void queue(const std::string& sql, const std::vector<DbValue>& params) override {
        // Preparing happens at once, outside the pipeline, so only the execution is delayed. The
        // parameters are copied because the caller's may be gone by the time they are sent.
        queued_.push_back({prepared(sql, static_cast<int>(params.size())), params});
    }

    // BEGIN waits to go out with the transaction's first statement.
    void begin() {
        queued_.clear();
        queued_.push_back({std::string(begin_), {}});
        // Set before BEGIN is really sent, so a failure anywhere from here on leads rollback() to
        // end whatever was opened.
        began_ = true;
    }

    void commit() {
        queued_.push_back({std::string(commit_), {}});
        sendQueued();
        // Reached only when the whole pipeline succeeded; if sendQueued() throws, the flag stays
        // set for rollback().
        began_ = false;
    }

    // After any failure, including one of a pipeline that never reached its COMMIT.
    void rollback() {
        queued_.clear();
        // The flag is cleared even on a broken connection, where no ROLLBACK is sent: the server
        // drops an open transaction with its session, and PQexec is not allowed while in pipeline
        // mode.
        if (std::exchange(began_, false) && healthy()) {
            const Result ignored(PQexec(conn_.get(), "ROLLBACK"));
        }
    }

    void script(const std::string& sql) override {
        const Result result(PQexec(conn_.get(), sql.c_str()));
        check(result.get());
    }

private:
    static constexpr std::string_view begin_ = "BEGIN";
    static constexpr std::string_view commit_ = "COMMIT";

    struct Statement {
        std::string name; // a prepared statement, or BEGIN or COMMIT
        std::vector<DbValue> params;
    };

    // Sends every queued statement in one pipeline and waits once; the database still runs
    // them one after the other, each seeing what the ones before it did. Returns the last
    // statement's result; the first failure among them is thrown.
    Result sendQueued() {
        std::vector<Statement> statements;
        // Emptying the queue before sending means a failed batch is never sent a second time.
        statements.swap(queued_);
        PGconn* conn = conn_.get();
        if (PQenterPipelineMode(conn) != 1) {
            throw DbError("PostgreSQL: " + std::string(PQerrorMessage(conn)));
        }
        bool sent = true;
        for (const Statement& statement : statements) {
            const Values values(statement.params);
            // Prepared names are "s" and a number, so they cannot be mistaken for these two.
            // Control statements go through PQsendQueryParams because PQsendQuery is not allowed
            // in pipeline mode.
            const bool control = statement.name == begin_ || statement.name == commit_;
            sent = sent && (control ? PQsendQueryParams(conn, statement.name.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                                    : PQsendQueryPrepared(conn, statement.name.c_str(), values.count(),
                                                          values.pointers.data(), nullptr, nullptr, 0)) == 1;
        }
        sent = sent && PQpipelineSync(conn) == 1;
        Result last;
        Result failure;
        std::size_t finished = 0; // statements whose results were all read
        // Results arrive per statement, each group ended by a null, then one sync result. For
        // BEGIN, an update and COMMIT, finished goes 1, 2, 3, and the sync is read at 3; hence <=
        // rather than <, as an unread sync would keep the connection in pipeline mode.
        while (sent && finished <= statements.size()) {
            PGresult* raw = PQgetResult(conn);
            if (raw == nullptr) {
                ++finished;
                // A lost connection yields null without end, so it must stop the loop here.
                if (PQstatus(conn) == CONNECTION_BAD) {
                    break;
                }
                continue;
            }
            Result result(raw);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_PIPELINE_SYNC) {
                break;
            }
            // After one failure the server skips the rest up to the sync and reports them as
            // aborted. Those are left out so the error kept is the one that caused it.
            if (!failure && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_PIPELINE_ABORTED) {
                failure = std::move(result);
            } else if (finished + 1 == statements.size()) {
                last = std::move(result);
            }
        }
        // Fails while results are unread or statements unsent; healthy() then turns false and
        // acquire() replaces the connection.
        const bool left = PQexitPipelineMode(conn) == 1;
        // Thrown only after leaving pipeline mode, so that rollback() can still use the
        // connection.
        if (failure) {
            check(failure.get());
        }
        if (!sent || !left || !last) {
            throw DbError("PostgreSQL: " + std::string(PQerrorMessage(conn)));
        }
        return last;
    }

    // Prepares each SQL text once per connection and reuses it by name: the first is "s0", the
    // next "s1". Map nodes do not move, so the returned reference survives later insertions. SQL
    // built with values inside it would add a new statement for every value; pass them as
    // parameters.
    const std::string& prepared(const std::string& sql, int parameterCount) {
        const auto found = statements_.find(sql);
        if (found != statements_.end()) {
            return found->second;
        }
        std::string name = "s" + std::to_string(statements_.size());
        const Result result(PQprepare(conn_.get(), name.c_str(), sql.c_str(), parameterCount, nullptr));
        check(result.get());
        // Recorded only after the server accepted it, so a failed prepare leaves no entry and its
        // name is free for the next.
        return statements_.emplace(sql, std::move(name)).first->second;
    }

    void check(const PGresult* result) const {
        if (!PostgresWire::succeeded(result)) {
            PostgresWire::raise(result, conn_.get());
        }
    }

    PostgresWire::Conn conn_;
    std::map<std::string, std::string> statements_;
    std::vector<Statement> queued_;
    bool began_ = false;
};

PostgresDatabase::PostgresDatabase(const std::string& url, const DatabaseOptions& options)
    : url_(url), connectionsPerLoop_(options.connectionsPerLoop) {
    const int count = options.connections < 1 ? 1 : options.connections;
    for (int i = 0; i < count; ++i) {
        idle_.push_back(std::make_unique<Connection>(url_));
    }
}

PostgresDatabase::~PostgresDatabase() = default;

// Blocks until a connection is idle, so work that calls transact() again on the same thread needs
// a second one and would wait forever in a pool of one.
std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::acquire() {
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(poolMutex_);
        poolReady_.wait(lock, [this] { return !idle_.empty(); });
        connection = std::move(idle_.back());
        idle_.pop_back();
    }
    // A database restart breaks every pooled connection; open a fresh one in its place.
    if (!connection->healthy()) {
        try {
            connection = std::make_unique<Connection>(url_);
        } catch (...) {
            // The assignment did not happen, so this is still the broken connection. Returning it
            // keeps the pool at its size, and the next caller tries to reconnect.
            release(std::move(connection));
            throw;
        }
    }
    return connection;
}

void PostgresDatabase::release(std::unique_ptr<Connection> connection) {
    {
        const std::lock_guard lock(poolMutex_);
        idle_.push_back(std::move(connection));
    }
    poolReady_.notify_one();
}

void PostgresDatabase::transact(Access access, const std::function<void(DbSession&)>& work) {
    // Work is written to start over from nothing, so a transaction the database chose to
    // abort is simply run again.
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        auto connection = acquire();
        try {
            // Without BEGIN each query is its own transaction, so two queries in one read may see
            // different committed states.
            if (access == Access::Read) {
                work(*connection);
            } else {
                connection->begin();
                work(*connection);
                connection->commit();
            }
            release(std::move(connection));
            return;
        } catch (const DbRetry&) {
            connection->rollback();
            release(std::move(connection));
            // Attempts 1 and 2 loop at once, possibly on another connection; the third failure
            // reaches the caller as a DbError. Work may thus run three times, so effects outside
            // the database would repeat.
            if (attempt == attempts) {
                throw;
            }
        } catch (...) {
            connection->rollback();
            release(std::move(connection));
            throw;
        }
    }
}

void PostgresDatabase::writeInRounds(const boost::asio::any_io_executor& loop, DbRound first, NextRound next, Done done) {
    boost::asio::execution_context& context = boost::asio::query(loop, boost::asio::execution::context);
    boost::asio::use_service<PostgresLoopClient>(context).write(url_, connectionsPerLoop_, loop, std::move(first),
                                                                std::move(next), std::move(done));
}

} // namespace server
