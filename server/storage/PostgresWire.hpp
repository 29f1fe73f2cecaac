// What both PostgreSQL paths share: parameters as libpq sends them, rows as the store reads
// them, and a failed result as the error the store tells apart. Used by PostgresDatabase and
// PostgresLoopClient.
#pragma once

#include "server/storage/DbSession.hpp"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace server {

class PostgresWire {
public:
    struct ResultDeleter {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, ResultDeleter>;

    struct ConnDeleter {
        void operator()(PGconn* conn) const { PQfinish(conn); }
    };
    using Conn = std::unique_ptr<PGconn, ConnDeleter>;

    // Parameters as the text libpq sends; they live as long as the values they were made from.
    struct Values {
        explicit Values(const std::vector<DbValue>& params);
        int count() const { return static_cast<int>(pointers.size()); }
        std::vector<std::string> texts;
        std::vector<const char*> pointers;
    };

    static bool succeeded(const PGresult* result);
    static std::vector<DbRow> rowsOf(const PGresult* result);
    // Throws the failure of `result` (none: the connection's own error): DbConflict for a
    // unique key, DbRetry for a deadlock or a serialization failure, else DbError.
    [[noreturn]] static void raise(const PGresult* result, const PGconn* conn);
};

} // namespace server
