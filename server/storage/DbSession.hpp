// One open transaction on the database, as GameStore and Migrations see it.
// SQL uses $1, $2, ... placeholders on both back ends; values are always bound, never spliced.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

using DbValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using DbRow = std::vector<std::optional<std::string>>;

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A unique or primary-key constraint refused the write; callers may turn it into a conflict reply.
class DbConflict : public DbError {
public:
    using DbError::DbError;
};

// The database gave up the transaction, as one of two that waited on each other, or the
// transaction saw a state it cannot go on from; it may be run again from the start.
class DbRetry : public DbError {
public:
    using DbError::DbError;
};

struct DbStatement {
    std::string sql;
    std::vector<DbValue> params;
};

// The statements of a write that go out together, for a caller that cannot wait for each one.
struct DbRound {
    std::vector<DbStatement> statements;
    // The transaction is committed right behind them.
    bool commits = false;
};

class DbSession {
public:
    virtual ~DbSession() = default;
    virtual std::vector<DbRow> query(const std::string& sql, const std::vector<DbValue>& params = {}) = 0;
    // A statement whose rows nobody reads: it runs before the next statement, or at the commit
    // when none follows, and its failure is reported there. A back end over a network sends it
    // together with that statement, saving a round trip; by default it runs at once.
    virtual void queue(const std::string& sql, const std::vector<DbValue>& params = {}) { query(sql, params); }
    // Several statements without parameters: schema migrations only.
    virtual void script(const std::string& sql) = 0;
};

} // namespace server
