// Picks the back end from the URL's scheme.
#include "server/storage/Database.hpp"

#include "server/storage/PostgresDatabase.hpp"
#include "server/storage/SqliteDatabase.hpp"

namespace server {

std::unique_ptr<Database> Database::open(const std::string& url, const DatabaseOptions& options) {
    if (url.starts_with("sqlite:")) {
        return std::make_unique<SqliteDatabase>(url.substr(7), options);
    }
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
        return std::make_unique<PostgresDatabase>(url, options);
    }
    throw DbError("the database URL must start with sqlite: or postgresql://");
}

void Database::writeLater(std::function<void(DbSession&)> work, Done done) {
    std::exception_ptr failure;
    try {
        transact(Access::Write, work);
    } catch (...) {
        failure = std::current_exception();
    }
    done(failure);
}

void Database::writeInRounds(const boost::asio::any_io_executor&, DbRound first, NextRound next, Done done) {
    writeLater(
        [first = std::move(first), next = std::move(next)](DbSession& session) {
            DbRound round = first;
            for (;;) {
                std::vector<std::vector<DbRow>> results;
                for (const DbStatement& statement : round.statements) {
                    results.push_back(session.query(statement.sql, statement.params));
                }
                if (round.commits) {
                    if (next) {
                        next(results);
                    }
                    return;
                }
                round = next(results);
            }
        },
        std::move(done));
}

void Database::runOn(DbSession& session, Access access, const std::string& begin,
                     const std::function<void(DbSession&)>& work) {
    if (access == Access::Read) {
        work(session);
        return;
    }
    try {
        session.script(begin);
        work(session);
        session.script("COMMIT");
    } catch (...) {
        try {
            session.script("ROLLBACK");
        } catch (const DbError&) {
            // The failed statement, or the server side of a broken connection, already ended it.
        }
        throw;
    }
}

} // namespace server
