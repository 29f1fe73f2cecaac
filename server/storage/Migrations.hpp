// The numbered schema changes of the game database, applied in order and recorded in
// schema_migrations; run by `game-server migrate` and at every start.
#pragma once

#include "server/storage/Database.hpp"

namespace server {

class Migrations {
public:
    // Applies every migration not yet recorded, up to the version `upTo` (all of them by
    // default; an earlier one makes a database as an older server left it); returns the
    // schema version reached.
    static int apply(Database& database, int upTo = latest());
    static int latest();
};

} // namespace server
