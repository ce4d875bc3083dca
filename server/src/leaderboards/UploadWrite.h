#pragma once

#include <cstdint>
#include <string>

#include "leaderboards/LeaderboardRepository.h"
#include "storage/BatchableWrite.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

// One player's upload to one board. Uploads that meet in the writer's queue go to the
// database together: on PostgreSQL as one statement per board, on SQLite one by one (a
// statement there costs no round trip).
class UploadWrite : public BatchableWrite {
 public:
  // `sqliteSeq`: the next sequence number on SQLite, owned by the writer thread.
  UploadWrite(const Board& board, std::string owner, std::string name, std::int64_t score,
              std::string extra, std::int64_t now, std::int64_t* sqliteSeq);

  const void* Kind() const override;
  void RunTogether(Connection& db, std::span<BatchableWrite* const> writes) const override;

  // The entry as the upload left it (valid once committed and not rejected).
  const EntryRecord& Result() const { return result_; }

 private:
  static void RunOneByOne(Connection& db, std::span<BatchableWrite* const> writes);
  static void RunAsOneStatement(Connection& db, std::span<BatchableWrite* const> writes);

  const Board* board_;
  std::string owner_;
  std::string name_;
  std::int64_t score_;
  std::string extra_;
  std::int64_t now_;
  std::int64_t* sqliteSeq_;
  EntryRecord result_;
};

}  // namespace tintrix::server
