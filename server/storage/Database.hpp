// A pool of connections to SQLite or PostgreSQL behind one interface; GameStore runs all its
// work through transact(). Chosen from the database URL by Database::open.
#pragma once

#include "server/storage/DbSession.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server {

enum class Dialect { Sqlite, Postgres };

struct DatabaseOptions {
    int connections = 8;
    // SQLite's synchronous pragma: "full" survives power loss, "normal" only process crashes.
    std::string sqliteSynchronous = "full";
};

class Database {
public:
    // Read: a single statement, run without an explicit transaction (one statement always
    // sees one consistent state), which saves two round trips. Write: any number of statements.
    enum class Access { Read, Write };

    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    // Write: runs `work` inside one transaction, committed when it returns, rolled back when it
    // throws. Read: runs the one statement of `work` on its own.
    virtual void transact(Access access, const std::function<void(DbSession&)>& work) = 0;

    // "sqlite:PATH" or "postgresql://..." (also "postgres://...").
    static std::unique_ptr<Database> open(const std::string& url, const DatabaseOptions& options);

protected:
    // The back ends' shared rule: Read runs `work` alone; Write wraps it in `begin` ... COMMIT and
    // rolls back (ignoring a connection too broken to roll back) before the failure goes on.
    static void runOn(DbSession& session, Access access, const std::string& begin,
                      const std::function<void(DbSession&)>& work);
};

} // namespace server
