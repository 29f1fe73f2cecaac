// The numbered schema changes of the game database, applied in order and recorded in
// schema_migrations; run by `game-server migrate` and at every start.
#pragma once

#include "server/storage/Database.hpp"

namespace server {

class Migrations {
public:
    // Applies every migration not yet recorded; returns the schema version reached.
    static int apply(Database& database);
    static int latest();
};

} // namespace server
