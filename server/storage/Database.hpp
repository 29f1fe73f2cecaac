// A pool of connections to SQLite or PostgreSQL behind one interface; GameStore runs all its
// work through transact(). Chosen from the database URL by Database::open.
#pragma once

#include "server/storage/DbSession.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <exception>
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
    // PostgreSQL: connections each event loop opens for the writes it sends itself.
    int connectionsPerLoop = 4;
};

class Database {
public:
    // Read: a single statement, run without an explicit transaction (one statement always
    // sees one consistent state), which saves two round trips. Write: any number of statements.
    enum class Access { Read, Write };

    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    // Write: runs `work` inside one transaction, committed when it returns, rolled back when it
    // throws. Read: runs the one statement of `work` on its own. A transaction the database
    // aborts to break a deadlock is run again, so `work` must start from nothing each time.
    virtual void transact(Access access, const std::function<void(DbSession&)>& work) = 0;

    // Told how a write ended: nothing on its commit, else what it failed with.
    using Done = std::function<void(std::exception_ptr failure)>;
    // Given the rows of each statement of a round, in order, the next round; throwing rolls back.
    // After the round that commits, it only reads: what it gives is not sent, and throwing
    // DbRetry runs the whole write again (the committed one stays).
    using NextRound = std::function<DbRound(const std::vector<std::vector<DbRow>>& results)>;

    // A write for a caller that must not wait for it: `done` comes on a thread of the back
    // end's choosing after the commit (or the failure), with every guarantee of transact.
    // This one waits; a back end with a writer of its own returns at once.
    virtual void writeLater(std::function<void(DbSession&)> work, Done done);
    // A write in rounds, started by an event loop: `first` follows the BEGIN, `next` gives each
    // later round. `done` comes on `loop` when the back end speaks to the database from the
    // loop itself; this one runs the rounds as writeLater's work.
    virtual void writeInRounds(const boost::asio::any_io_executor& loop, DbRound first, NextRound next, Done done);

    // "sqlite:PATH" or "postgresql://..." (also "postgres://...").
    static std::unique_ptr<Database> open(const std::string& url, const DatabaseOptions& options);

protected:
    // The back ends' shared rule: Read runs `work` alone; Write wraps it in `begin` ... COMMIT and
    // rolls back (ignoring a connection too broken to roll back) before the failure goes on.
    static void runOn(DbSession& session, Access access, const std::string& begin,
                      const std::function<void(DbSession&)>& work);
};

} // namespace server
