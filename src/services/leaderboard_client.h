#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services {

struct BackendCall;
struct BackendAnswer;  // services/backend_request.h

// An entry of a board as the leaderboard service returns it.
struct LeaderboardEntry {
  std::string Username;
  int Score = 0;
  std::string Extra;
  int Rank = 0;  // 1 is the first place; 0 for the placeholder of a player with no entry
  bool mine = false;

  bool IsMine() const { return mine; }
  // The rank followed by its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 21st, 111th.
  std::string RankSuffix() const;
};

std::string OrdinalRank(int rank);

// The leaderboard client package: boards are named by their public key; the device's player is
// the signed-in account of the backend session. Every callback runs on the main thread in a
// later frame. Writes to one board (upload, delete) reach the service in the order they were
// asked for, so a delete followed by an upload never loses the upload.
class LeaderboardClient {
 public:
  using ErrorCallback = std::function<void(const std::string& error)>;

  static LeaderboardClient& Get();

  void UploadNewEntry(const std::string& publicKey, const std::string& username, int score,
                      const std::string& extra, std::function<void(bool)> callback,
                      ErrorCallback errorCallback);
  void GetLeaderboard(const std::string& publicKey, int skip, int take,
                      std::function<void(const std::vector<LeaderboardEntry>&)> callback,
                      ErrorCallback errorCallback);
  // A player with no entry on the board gets a placeholder: rank 0, score 0, mine.
  void GetPersonalEntry(const std::string& publicKey,
                        std::function<void(const LeaderboardEntry&)> callback,
                        ErrorCallback errorCallback);
  // No answer at all when the count cannot be fetched.
  void GetEntryCount(const std::string& publicKey, std::function<void(int)> callback);
  void DeleteEntry(const std::string& publicKey, std::function<void(bool)> callback,
                   ErrorCallback errorCallback);
  // Removes the player's entries from every board; nobody hears the answer.
  void ResetPlayer();

 private:
  struct PendingWrite;
  void QueueWrite(const std::string& publicKey, BackendCall call,
                  std::function<void(const BackendAnswer&)> onDone);
  void SendNextWrite(const std::string& publicKey);

  std::map<std::string, std::deque<std::shared_ptr<PendingWrite>>> writes_;
};

}  // namespace services
