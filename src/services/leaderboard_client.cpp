#include "services/leaderboard_client.h"

#include <utility>

#include "engine/engine.h"
#include "services/backend_call.h"

namespace services {

namespace {

std::string BoardPath(const std::string& publicKey, const std::string& rest) {
  return "/v1/leaderboards/" + UrlEncode(publicKey) + rest;
}

const nlohmann::json& Member(const nlohmann::json& j, const char* key) {
  static const nlohmann::json kNone;
  if (!j.is_object()) return kNone;
  auto it = j.find(key);
  return it != j.end() ? *it : kNone;
}

// Members of the wrong type read as their defaults: an odd answer never takes the game down.
std::string Text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
int Number(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

LeaderboardEntry ReadEntry(const nlohmann::json& j) {
  LeaderboardEntry e;
  if (!j.is_object()) return e;
  e.Username = Text(j, "name");
  e.Score = Number(j, "score");
  e.Extra = Text(j, "extra");
  e.Rank = Number(j, "rank");
  auto mine = j.find("mine");
  e.mine = mine != j.end() && mine->is_boolean() && mine->get<bool>();
  return e;
}

void Fail(const LeaderboardClient::ErrorCallback& onError, const BackendAnswer& answer) {
  if (onError) onError(answer.error);
}

}  // namespace

std::string OrdinalRank(int rank) {
  const char* suffix = "th";
  if (rank % 10 == 1 && rank % 100 != 11) {
    suffix = "st";
  } else if (rank % 10 == 2 && rank % 100 != 12) {
    suffix = "nd";
  } else if (rank % 10 == 3 && rank % 100 != 13) {
    suffix = "rd";
  }
  return std::to_string(rank) + suffix;
}

std::string LeaderboardEntry::RankSuffix() const {
  return OrdinalRank(Rank);
}

struct LeaderboardClient::PendingWrite {
  BackendCall call;
  std::function<void(const BackendAnswer&)> onDone;
};

LeaderboardClient& LeaderboardClient::Get() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* client = e.GetService<LeaderboardClient>()) return *client;
  return e.AddService<LeaderboardClient>();
}

void LeaderboardClient::QueueWrite(const std::string& publicKey, BackendCall call,
                                   std::function<void(const BackendAnswer&)> onDone) {
  auto& queue = writes_[publicKey];
  queue.push_back(std::make_shared<PendingWrite>(PendingWrite{std::move(call), std::move(onDone)}));
  if (queue.size() == 1) SendNextWrite(publicKey);
}

void LeaderboardClient::SendNextWrite(const std::string& publicKey) {
  auto& queue = writes_[publicKey];
  if (queue.empty()) return;
  std::shared_ptr<PendingWrite> write = queue.front();
  SendToBackend(write->call, [this, publicKey, write](const BackendAnswer& answer) {
    auto& q = writes_[publicKey];
    if (!q.empty() && q.front() == write) q.pop_front();
    SendNextWrite(publicKey);
    if (write->onDone) write->onDone(answer);
  });
}

void LeaderboardClient::UploadNewEntry(const std::string& publicKey, const std::string& username,
                                       int score, const std::string& extra,
                                       std::function<void(bool)> callback,
                                       ErrorCallback errorCallback) {
  BackendCall call =
      BackendCall::Make("PUT", BoardPath(publicKey, "/entries/me"), true,
                        nlohmann::json{{"name", username}, {"score", score}, {"extra", extra}});
  QueueWrite(publicKey, std::move(call),
             [callback = std::move(callback),
              errorCallback = std::move(errorCallback)](const BackendAnswer& answer) {
               if (!answer.ok) return Fail(errorCallback, answer);
               if (callback) callback(true);
             });
}

void LeaderboardClient::GetLeaderboard(
    const std::string& publicKey, int skip, int take,
    std::function<void(const std::vector<LeaderboardEntry>&)> callback,
    ErrorCallback errorCallback) {
  BackendCall call =
      BackendCall::Make("GET", BoardPath(publicKey, "/entries?skip=" + std::to_string(skip) +
                                                        "&take=" + std::to_string(take)));
  SendToBackend(std::move(call),
                [callback = std::move(callback),
                 errorCallback = std::move(errorCallback)](const BackendAnswer& a) {
                  if (!a.ok || !Member(a.json, "entries").is_array()) {
                    if (errorCallback)
                      errorCallback(a.ok ? std::string("no entries in the answer") : a.error);
                    return;
                  }
                  std::vector<LeaderboardEntry> entries;
                  for (const auto& j : Member(a.json, "entries"))
                    entries.push_back(ReadEntry(j));
                  if (callback) callback(entries);
                });
}

void LeaderboardClient::GetPersonalEntry(const std::string& publicKey,
                                         std::function<void(const LeaderboardEntry&)> callback,
                                         ErrorCallback errorCallback) {
  BackendCall call = BackendCall::Make("GET", BoardPath(publicKey, "/entries/me"), true);
  SendToBackend(std::move(call),
                [callback = std::move(callback),
                 errorCallback = std::move(errorCallback)](const BackendAnswer& a) {
                  if (!a.ok && a.code == "ENTRY_NOT_FOUND") {
                    LeaderboardEntry none;
                    none.mine = true;
                    if (callback) callback(none);
                    return;
                  }
                  if (!a.ok) return Fail(errorCallback, a);
                  if (callback) callback(ReadEntry(Member(a.json, "entry")));
                });
}

void LeaderboardClient::GetEntryCount(const std::string& publicKey,
                                      std::function<void(int)> callback) {
  SendToBackend(BackendCall::Make("GET", BoardPath(publicKey, "/count")),
                [callback = std::move(callback)](const BackendAnswer& a) {
                  if (!a.ok || !Member(a.json, "count").is_number_integer()) {
                    engine::Debug::Log("Leaderboard count not fetched: " + a.error);
                    return;
                  }
                  if (callback) callback(Number(a.json, "count"));
                });
}

void LeaderboardClient::DeleteEntry(const std::string& publicKey,
                                    std::function<void(bool)> callback,
                                    ErrorCallback errorCallback) {
  BackendCall call = BackendCall::Make("DELETE", BoardPath(publicKey, "/entries/me"), true);
  QueueWrite(publicKey, std::move(call),
             [callback = std::move(callback),
              errorCallback = std::move(errorCallback)](const BackendAnswer& answer) {
               if (!answer.ok) return Fail(errorCallback, answer);
               if (callback) callback(true);
             });
}

void LeaderboardClient::ResetPlayer() {
  SendToBackend(BackendCall::Make("POST", "/v1/leaderboards/reset-player", true),
                [](const BackendAnswer& a) {
                  if (!a.ok) engine::Debug::Log("Leaderboard player not reset: " + a.error);
                });
}

}  // namespace services
