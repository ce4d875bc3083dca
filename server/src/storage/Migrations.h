#pragma once

#include "storage/Connection.h"

namespace tintrix::server {

class Logger;

// Brings the schema up to date; each step runs once, in its own transaction, and is recorded
// in schema_migrations. Both dialects have the same steps with the same tables.
void Migrate(Connection& connection, const Logger& logger);

// The newest schema version this build knows.
int LatestSchemaVersion();

}  // namespace tintrix::server
