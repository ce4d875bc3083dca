/*
 * Turns leaderboard operations into backend calls, and their JSON answers into entries or error
 * texts. Uploads and deletes pass through one queue per board, which sends a single write at a
 * time and moves on when its answer arrives. Reads bypass the queues, so they can overtake writes
 * still waiting. Calls about the player's own entry are held back until a sign-in, while the list
 * and the count go out at once.
 */
#include "services/leaderboard_client.h"

#include <utility>

#include "engine/engine.h"
#include "engine/tr.h"
#include "services/backend_request.h"
#include "services/backend_session.h"

namespace services {

namespace {

// asPlayer only asks for the token to be attached; waiting for a sign-in is up to SendAsPlayer.
BackendCall Call(std::string method, std::string path, bool asPlayer = false,
                 std::optional<nlohmann::ordered_json> body = std::nullopt) {
  BackendCall call;
  call.method = std::move(method);
  call.path = std::move(path);
  call.withToken = asPlayer;
  call.body = std::move(body);
  return call;
}

// A player's call waits until somebody is signed in (the guest sign-in at launch), unless the
// backend turns out to be offline, which the call then reports.
void SendAsPlayer(BackendCall call, std::function<void(const BackendAnswer&)> then) {
  BackendSession& session = BackendSession::Get();
  // An offline backend is not waited for, since no sign-in would come; the call goes out at once
  // so its failure reaches the callback.
  const bool waitForPlayer =
      session.availability() != BackendSession::Availability::Offline && !session.signedIn();
  if (!waitForPlayer) return SendToBackend(std::move(call), std::move(then));
  auto listener = std::make_shared<engine::ListenerId>(0);
  *listener = session.changed.AddListener(
      [listener, call = std::move(call), then = std::move(then)]() mutable {
        BackendSession& s = BackendSession::Get();
        // Zero means the id is not stored yet or the call has already gone out, so repeated
        // changes cannot send it twice.
        if (*listener == 0) return;
        // A change that brings neither a player nor the offline state, such as the backend being
        // found before the guest sign-in ends, keeps the call waiting.
        if (!s.signedIn() && s.availability() != BackendSession::Availability::Offline) return;
        s.changed.Remove(*listener);
        *listener = 0;
        SendToBackend(std::move(call), std::move(then));
      });
}

// Only the key is encoded; rest is appended as it stands, so it can carry slashes and a query
// string.
std::string BoardPath(const std::string& publicKey, const std::string& rest) {
  return "/v1/leaderboards/" + EncodeSegment(publicKey) + rest;
}

// The shared null value lives as long as the program, so the returned reference stays valid when
// the member is absent. Type checks on it fail and callers take their fallback path.
const nlohmann::ordered_json& Member(const nlohmann::ordered_json& j, const char* key) {
  static const nlohmann::ordered_json kNone;
  if (!j.is_object()) return kNone;
  auto it = j.find(key);
  return it != j.end() ? *it : kNone;
}

// Members of the wrong type read as their defaults: an odd answer never takes the game down.
std::string Text(const nlohmann::ordered_json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
int Number(const nlohmann::ordered_json& j, const char* key) {
  auto it = j.find(key);
  // Only JSON integers count: 12 reads as 12, while 12.0 and "12" both read as 0.
  return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Anything but an object gives the default entry, with rank 0 and not mine.
LeaderboardEntry ReadEntry(const nlohmann::ordered_json& j) {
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
  if (onError) onError(answer.ErrorText());
}

}  // namespace

// The last digit picks the suffix unless the last two digits are 11, 12 or 13. 21 leaves 1 and 21,
// so it becomes 21st; 111 leaves 1 but also 11, so it stays 111th.
std::string OrdinalRank(int rank) {
  std::string form = "{rank}th";
  if (rank % 10 == 1 && rank % 100 != 11) {
    form = "{rank}st";
  } else if (rank % 10 == 2 && rank % 100 != 12) {
    form = "{rank}nd";
  } else if (rank % 10 == 3 && rank % 100 != 13) {
    form = "{rank}rd";
  }
  // A count form, so a language's plural rule can set first place apart ("1er" beside "21e").
  return engine::TrPluralFormat(form, form, rank, fmt::arg("rank", rank));
}

std::string LeaderboardEntry::RankSuffix() const {
  return OrdinalRank(Rank);
}

struct LeaderboardClient::PendingWrite {
  BackendCall call;
  std::function<void(const BackendAnswer&)> onDone;
};

// Created on first use and then owned by the engine as a service, so an engine must be current
// when this is called.
LeaderboardClient& LeaderboardClient::Get() {
  engine::Engine& e = *engine::Engine::Current();
  if (auto* client = e.GetService<LeaderboardClient>()) return *client;
  return e.AddService<LeaderboardClient>();
}

void LeaderboardClient::QueueWrite(const std::string& publicKey, BackendCall call,
                                   std::function<void(const BackendAnswer&)> onDone) {
  auto& queue = writes_[publicKey];
  queue.push_back(std::make_shared<PendingWrite>(PendingWrite{std::move(call), std::move(onDone)}));
  // A size of 1 means the queue was empty and nothing is in flight. With a delete still
  // unanswered, an upload makes the size 2 and waits for the delete's answer to send it.
  if (queue.size() == 1) SendNextWrite(publicKey);
}

void LeaderboardClient::SendNextWrite(const std::string& publicKey) {
  auto& queue = writes_[publicKey];
  if (queue.empty()) return;
  // The write stays at the front while in flight, which is how QueueWrite knows to hold back later
  // ones. This shared copy keeps it alive after the pop, until onDone has run.
  std::shared_ptr<PendingWrite> write = queue.front();
  SendAsPlayer(write->call, [this, publicKey, write](const BackendAnswer& answer) {
    auto& q = writes_[publicKey];
    if (!q.empty() && q.front() == write) q.pop_front();
    // Runs after a failed write too, so one refusal does not block the writes behind it.
    SendNextWrite(publicKey);
    if (write->onDone) write->onDone(answer);
  });
}

// Success calls callback with true; a failure goes to errorCallback alone, so callback never
// receives false.
void LeaderboardClient::UploadNewEntry(const std::string& publicKey, const std::string& username,
                                       int score, const std::string& extra,
                                       std::function<void(bool)> callback,
                                       ErrorCallback errorCallback) {
  BackendCall call =
      Call("PUT", BoardPath(publicKey, "/entries/me"), true,
           nlohmann::ordered_json{{"name", username}, {"score", score}, {"extra", extra}});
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
  // The token only marks the player's own entry; the list does not wait for a sign-in.
  BackendCall call = Call("GET",
                          BoardPath(publicKey, "/entries?skip=" + std::to_string(skip) +
                                                   "&take=" + std::to_string(take)),
                          true);
  SendToBackend(std::move(call),
                [callback = std::move(callback),
                 errorCallback = std::move(errorCallback)](const BackendAnswer& a) {
                  // A successful answer without an entries array is treated as a failure, with its
                  // own text because the answer carries no error.
                  if (!a.ok || !Member(a.body, "entries").is_array()) {
                    if (errorCallback)
                      errorCallback(a.ok ? std::string("no entries in the answer") : a.ErrorText());
                    return;
                  }
                  std::vector<LeaderboardEntry> entries;
                  // Malformed elements become default entries instead of being dropped, so the
                  // list is as long as the array received.
                  for (const auto& j : Member(a.body, "entries"))
                    entries.push_back(ReadEntry(j));
                  if (callback) callback(entries);
                });
}

void LeaderboardClient::GetPersonalEntry(const std::string& publicKey,
                                         std::function<void(const LeaderboardEntry&)> callback,
                                         ErrorCallback errorCallback) {
  BackendCall call = Call("GET", BoardPath(publicKey, "/entries/me"), true);
  SendAsPlayer(std::move(call), [callback = std::move(callback),
                                 errorCallback = std::move(errorCallback)](const BackendAnswer& a) {
    // Tested before the general failure check, because having no entry is a normal result here and
    // not an error for the caller.
    if (!a.ok && a.error == "ENTRY_NOT_FOUND") {
      LeaderboardEntry none;
      none.mine = true;
      if (callback) callback(none);
      return;
    }
    if (!a.ok) return Fail(errorCallback, a);
    if (callback) callback(ReadEntry(Member(a.body, "entry")));
  });
}

void LeaderboardClient::GetEntryCount(const std::string& publicKey,
                                      std::function<void(int)> callback) {
  SendToBackend(Call("GET", BoardPath(publicKey, "/count")),
                [callback = std::move(callback)](const BackendAnswer& a) {
                  // Failures are only logged, so a caller must not wait on this callback to
                  // continue.
                  if (!a.ok || !Member(a.body, "count").is_number_integer()) {
                    engine::Debug::Log("Leaderboard count not fetched: " + a.ErrorText());
                    return;
                  }
                  if (callback) callback(Number(a.body, "count"));
                });
}

void LeaderboardClient::DeleteEntry(const std::string& publicKey,
                                    std::function<void(bool)> callback,
                                    ErrorCallback errorCallback) {
  BackendCall call = Call("DELETE", BoardPath(publicKey, "/entries/me"), true);
  // Shares the board's queue with uploads, which keeps the two in the order they were asked for.
  QueueWrite(publicKey, std::move(call),
             [callback = std::move(callback),
              errorCallback = std::move(errorCallback)](const BackendAnswer& answer) {
               if (!answer.ok) return Fail(errorCallback, answer);
               if (callback) callback(true);
             });
}

// Concerns every board, so it joins no board's queue and has no fixed order against writes still
// waiting there.
void LeaderboardClient::ResetPlayer() {
  SendAsPlayer(Call("POST", "/v1/leaderboards/reset-player", true), [](const BackendAnswer& a) {
    if (!a.ok) engine::Debug::Log("Leaderboard player not reset: " + a.ErrorText());
  });
}

}  // namespace services
