/*
 * Writes queued uploads to the database and gives each one its stored entry. RunTogether chooses
 * by dialect. On SQLite each upload runs its own statement and takes its sequence number from a
 * counter shared through a pointer. On PostgreSQL the uploads are first folded to one row per
 * board and owner, then sent as one insert per board, whose rows come back in a callback. Either
 * way an upload ends with result_ filled or with a rejection.
 */
#include "leaderboards/UploadWrite.h"

#include <map>
#include <utility>
#include <vector>

#include "core/ApiError.h"
#include "storage/PgArray.h"

namespace tintrix::server {
namespace {

// Only the address counts: Kind() returns it as the tag that marks a write as an upload, so the
// value is never read.
constexpr char kKind = 0;

void RejectGone(BatchableWrite& write) {
  write.Reject(std::make_exception_ptr(
      ApiError::Unauthorized("USER_NOT_FOUND", "The account no longer exists.")));
}

// Many rows at once, under the same rules as a single upload.
constexpr std::string_view kInsertMany =
    "INSERT INTO lb_entries(board, owner, name, score, extra, sort_key, seq, updated_at) "
    "SELECT $1, users.uid, u.name, u.score, u.extra, u.sort_key, nextval('lb_seq'), $7 "
    "FROM unnest($2::text[], $3::text[], $4::bigint[], $5::text[], $6::bigint[]) "
    "WITH ORDINALITY AS u(owner, name, score, extra, sort_key, n) "
    "JOIN users ON users.uid = u.owner ORDER BY u.n ";

}  // namespace

// The board is kept as a pointer and not copied, so it must outlive the write.
UploadWrite::UploadWrite(const Board& board, std::string owner, std::string name,
                         std::int64_t score, std::string extra, std::int64_t now,
                         std::int64_t* sqliteSeq)
    : board_(&board),
      owner_(std::move(owner)),
      name_(std::move(name)),
      score_(score),
      extra_(std::move(extra)),
      now_(now),
      sqliteSeq_(sqliteSeq) {}

const void* UploadWrite::Kind() const {
  return &kKind;
}

// Every write in the span must be an UploadWrite, since both paths downcast without a check.
void UploadWrite::RunTogether(Connection& db, std::span<BatchableWrite* const> writes) const {
  if (db.GetDialect() == Dialect::Postgres) {
    RunAsOneStatement(db, writes);
  } else {
    RunOneByOne(db, writes);
  }
}

void UploadWrite::RunOneByOne(Connection& db, std::span<BatchableWrite* const> writes) {
  for (BatchableWrite* base : writes) {
    auto& write = static_cast<UploadWrite&>(*base);
    // The counter moves on before the statement runs, so a rejected upload leaves a gap in the
    // sequence.
    const std::int64_t seq = (*write.sqliteSeq_)++;
    auto stored = entries::Upload(db, *write.board_, write.owner_, write.name_, write.score_,
                                  write.extra_, write.now_, seq);
    if (stored) {
      write.result_ = std::move(*stored);
    } else {
      RejectGone(write);
    }
  }
}

void UploadWrite::RunAsOneStatement(Connection& db, std::span<BatchableWrite* const> writes) {
  // Several uploads of one player to one board fold into one row, as applying them in turn
  // would leave it: name and extra of the last, the score the board's rule keeps.
  struct Row {
    const Board* board;
    std::string owner, name, extra;
    std::int64_t score, sortKey, now;
  };
  std::vector<Row> rows;
  // Holds positions in rows, not pointers, because push_back may move the rows while this map is
  // in use.
  std::map<std::pair<std::int64_t, std::string>, std::size_t> at;
  for (BatchableWrite* base : writes) {
    const auto& write = static_cast<const UploadWrite&>(*base);
    const std::int64_t sortKey = entries::SortKey(write.board_->config, write.score_);
    const auto [found, added] = at.try_emplace({write.board_->id, write.owner_}, rows.size());
    if (added) {
      rows.push_back({write.board_, write.owner_, write.name_, write.extra_, write.score_, sortKey,
                      write.now_});
      continue;
    }
    // The lower sort key is the better one. Under UpdateRule::Best, uploads with keys 5, 3 and 4
    // leave the score of key 3 but the name, extra and time of the third upload.
    Row& row = rows[found->second];
    row.name = write.name_;
    row.extra = write.extra_;
    row.now = write.now_;
    if (write.board_->config.update == UpdateRule::Latest || sortKey < row.sortKey) {
      row.score = write.score_;
      row.sortKey = sortKey;
    }
  }
  // From here on rows no longer grows, so pointers to its elements stay valid.
  std::map<std::int64_t, std::vector<const Row*>> byBoard;
  for (const Row& row : rows)
    byBoard[row.board->id].push_back(&row);
  // Holds every upload, also those folded away above, because each of them still needs its own
  // result or rejection.
  std::map<std::int64_t, std::vector<UploadWrite*>> writesByBoard;
  for (BatchableWrite* base : writes) {
    auto* write = static_cast<UploadWrite*>(base);
    writesByBoard[write->board_->id].push_back(write);
  }

  for (const auto& [id, boardRows] : byBoard) {
    const Board& board = *boardRows.front()->board;
    PgArray owners, names, scores, extras, sortKeys;
    std::int64_t now = 0;
    for (const Row* row : boardRows) {
      owners.AddText(row->owner);
      names.AddText(row->name);
      scores.AddInteger(row->score);
      extras.AddText(row->extra);
      sortKeys.AddInteger(row->sortKey);
      // The statement takes a single time for all its rows, so the latest one is used.
      now = std::max(now, row->now);
    }
    static const std::string kBest = entries::UploadStatement(kInsertMany, UpdateRule::Best);
    static const std::string kLatest = entries::UploadStatement(kInsertMany, UpdateRule::Latest);
    // The rows come with the commit's round trip; an owner missing from them is gone.
    db.QueryLater(
        board.config.update == UpdateRule::Best ? kBest : kLatest,
        {board.id, owners.Text(), names.Text(), scores.Text(), extras.Text(), sortKeys.Text(), now},
        [boardWrites = writesByBoard[id]](Rows result) {
          // By now the function that queued the statement may have returned, so the callback works
          // on its own copy of the list of writes and touches none of the rows or arrays.
          std::map<std::string, EntryRecord, std::less<>> stored;
          for (const auto& row : result) {
            stored[row.Text(0)] = {
                row.Text(0), row.Text(1), row.Int(2), row.Text(3), {row.Int(4), row.Int(5)}};
          }
          // Uploads that were folded together look up the same owner and so receive the same
          // stored entry.
          for (UploadWrite* write : boardWrites) {
            const auto found = stored.find(write->owner_);
            if (found == stored.end()) {
              RejectGone(*write);
            } else {
              write->result_ = found->second;
            }
          }
        });
  }
}

}  // namespace tintrix::server
