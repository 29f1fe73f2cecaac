// Connections, prepared statements and transactions on PostgreSQL.
#include "server/storage/PostgresDatabase.hpp"

#include <libpq-fe.h>

#include <map>

namespace server {

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnDeleter {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};

constexpr const char* uniqueViolation = "23505";

} // namespace

class PostgresDatabase::Connection final : public DbSession {
public:
    explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
            // The URL may hold a password: report libpq's reason, never the URL.
            throw DbError("cannot connect to PostgreSQL: " +
                          std::string(conn_ ? PQerrorMessage(conn_.get()) : "out of memory"));
        }
        script("SET client_min_messages TO warning");
    }

    bool healthy() const { return PQstatus(conn_.get()) == CONNECTION_OK; }

    std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params) override {
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                values[i] = text->c_str();
            }
        }
        const Result result(PQexecPrepared(conn_.get(), name.c_str(), static_cast<int>(params.size()), values.data(),
                                           nullptr, nullptr, 0));
        check(result.get());
        std::vector<DbRow> rows;
        const int count = PQntuples(result.get());
        const int columns = PQnfields(result.get());
        rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            DbRow row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result.get(), r, c)) {
                    row.emplace_back(std::nullopt);
                } else {
                    row.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                                 static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        const Result result(PQexec(conn_.get(), sql.c_str()));
        check(result.get());
    }

private:
    const std::string& prepared(const std::string& sql, int parameterCount) {
        const auto found = statements_.find(sql);
        if (found != statements_.end()) {
            return found->second;
        }
        std::string name = "s" + std::to_string(statements_.size());
        const Result result(PQprepare(conn_.get(), name.c_str(), sql.c_str(), parameterCount, nullptr));
        check(result.get());
        return statements_.emplace(sql, std::move(name)).first->second;
    }

    void check(const PGresult* result) const {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return;
        }
        const std::string text = "PostgreSQL: " + std::string(PQerrorMessage(conn_.get()));
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        if (state && std::string_view(state) == uniqueViolation) {
            throw DbConflict(text);
        }
        throw DbError(text);
    }

    std::unique_ptr<PGconn, ConnDeleter> conn_;
    std::map<std::string, std::string> statements_;
};

PostgresDatabase::PostgresDatabase(const std::string& url, const DatabaseOptions& options) : url_(url) {
    const int count = options.connections < 1 ? 1 : options.connections;
    for (int i = 0; i < count; ++i) {
        idle_.push_back(std::make_unique<Connection>(url_));
    }
}

PostgresDatabase::~PostgresDatabase() = default;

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
    auto connection = acquire();
    try {
        runOn(*connection, access, "BEGIN", work);
    } catch (...) {
        release(std::move(connection));
        throw;
    }
    release(std::move(connection));
}

} // namespace server
