#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tintrix::server::bench {

// Fills a board with `entries` entries (and their owners) straight through the storage layer,
// in large transactions, then trims the change log the way a long-running server would.
void SeedBoard(const std::string& databaseUrl, const std::string& boardKey, bool ascending,
               std::int64_t entries);

}  // namespace tintrix::server::bench
