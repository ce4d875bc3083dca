/*
 * Keeps push messages as rows of a device and hands them out by message id. Register gives out a
 * random token and stores its hash; Fetch and Unregister hash the token they receive to find the
 * device again. Send adds one row per matching device, or a single row under a reserved device for
 * a broadcast, which Fetch merges with the device's own messages. The ids carry the order
 * everywhere: delivery, acknowledgement, trimming and the point from which a device sees
 * broadcasts.
 */
#include "push/PushService.h"

#include <algorithm>

#include "auth/EmailRules.h"
#include "core/ApiError.h"
#include "core/Clock.h"
#include "crypto/Base64Url.h"
#include "crypto/Random.h"
#include "http/JsonBody.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

// An empty member counts as absent and takes the fallback, which passes the same checks. The limit
// is in bytes, so 200 bytes hold only 100 two-byte letters.
std::string BoundedText(const PushService::Json& body, const char* member, std::size_t maxBytes,
                        const std::string& fallback) {
  std::string text = OptionalString(body, member);
  if (text.empty()) text = fallback;
  if (text.size() > maxBytes || !IsPrintableUtf8(text)) {
    throw ApiError::BadRequest("INVALID_ARGUMENT",
                               std::string("\"") + member + "\" must be at most " +
                                   std::to_string(maxBytes) + " bytes of printable text.");
  }
  return text;
}

// `message` must hold sender, title, body, data and time in this order: the device goes in front
// as $1 and they become $2 to $6. Returns the new message id.
std::int64_t Insert(Connection& db, std::int64_t device, const std::vector<Value>& message) {
  std::vector<Value> params{device};
  params.insert(params.end(), message.begin(), message.end());
  return db
      .Query(
          "INSERT INTO push_messages(device_id, sender, title, body, data, sent_at) "
          "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
          params)[0]
      .Int(0);
}

// The device keeps its newest `keep` messages.
void Trim(Connection& db, std::int64_t device, std::int64_t keep) {
  // The subquery finds the keep-th newest id and everything below it goes. With keep 3 and ids 4,
  // 7, 9, 12, OFFSET 2 picks 7, so 4 is deleted. With fewer messages than keep it finds nothing,
  // and the 0 deletes nothing.
  db.Execute(
      "DELETE FROM push_messages WHERE device_id = $1 AND id < COALESCE((SELECT id FROM "
      "push_messages WHERE device_id = $1 ORDER BY id DESC LIMIT 1 OFFSET $2), 0)",
      {device, keep - 1});
}

}  // namespace

PushService::PushService(Store& store, const PushConfig& config) : store_(store), config_(config) {}

PushService::Json PushService::Register(const std::string& uid) {
  // The plain token leaves only through the return value; the row holds just its hash, so a lost
  // token cannot be read back.
  const std::string token = RandomToken(32);
  const auto keep = static_cast<std::int64_t>(config_.maxDevicesPerPlayer);
  // `since` takes the highest message id of all devices, or 0 when there are none: if that is 40,
  // the device gets broadcasts from 41 on.
  store_.Write([&](Connection& db) {
    // Only for an existing account; the device reads the broadcasts sent from now on.
    if (db.Execute("INSERT INTO push_devices(token_hash, uid, created_at, since) "
                   "SELECT $1, uid, $3, (SELECT COALESCE(MAX(id), 0) FROM push_messages) "
                   "FROM users WHERE uid = $2",
                   {Sha256Hex(token), uid, NowMillis()}) == 0) {
      throw ApiError::Unauthorized("USER_NOT_FOUND", "The account no longer exists.");
    }
    // A player keeps their newest devices; the oldest registration beyond the cap goes.
    db.Execute(
        "DELETE FROM push_devices WHERE uid = $1 AND id NOT IN "
        "(SELECT id FROM push_devices WHERE uid = $1 ORDER BY id DESC LIMIT $2)",
        {uid, keep});
  });
  Json out;
  out["token"] = token;
  return out;
}

PushService::Device PushService::FindDevice(const std::string& token) {
  if (token.empty()) {
    throw ApiError::Unauthorized("MISSING_PUSH_TOKEN", "Send the messaging token in X-Push-Token.");
  }
  const Rows rows = store_.Read([&](Connection& db) {
    return db.Query("SELECT id, since, acked FROM push_devices WHERE token_hash = $1",
                    {Sha256Hex(token)});
  });
  if (rows.empty()) {
    throw ApiError::Unauthorized("INVALID_PUSH_TOKEN", "That messaging token is not registered.");
  }
  // `seen` is the larger of since and acked. A device with since 40 and acked 55 gets no broadcast
  // up to 55 again, even when it asks with `after` 0; broadcast rows are shared, so acknowledging
  // cannot delete them.
  return {rows[0].Int(0), std::max(rows[0].Int(1), rows[0].Int(2)), rows[0].Int(2)};
}

std::int64_t PushService::BroadcastDevice() {
  // If the lookup throws, the flag stays unset and the next call tries again. The '*' cannot equal
  // a hex hash, so no messaging token leads to the reserved device.
  std::call_once(broadcastLookup_, [this] {
    const Rows rows = store_.Read([](Connection& db) {
      return db.Query("SELECT id FROM push_devices WHERE token_hash = '*'");
    });
    if (rows.empty()) throw std::runtime_error("the broadcast device is missing");
    broadcastDevice_ = rows[0].Int(0);
  });
  return broadcastDevice_;
}

void PushService::Unregister(const std::string& token) {
  // An unknown token throws here, before any write.
  const std::int64_t device = FindDevice(token).id;
  store_.Write(
      [&](Connection& db) { db.Execute("DELETE FROM push_devices WHERE id = $1", {device}); });
}

PushService::Json PushService::Fetch(const std::string& token, std::int64_t after) {
  const Device device = FindDevice(token);
  const std::int64_t broadcasts = BroadcastDevice();
  // Polling again with the same `after` stays a pure read; only progress costs a write.
  if (after > device.acked) {
    store_.Write([&](Connection& db) {
      db.Execute("DELETE FROM push_messages WHERE device_id = $1 AND id <= $2", {device.id, after});
      // The device was read before this write, so another fetch may have moved acked further; the
      // condition keeps it from going back.
      db.Execute("UPDATE push_devices SET acked = $2 WHERE id = $1 AND acked < $2",
                 {device.id, after});
    });
  }
  // The device's own messages and the broadcasts since it registered, of which it keeps the
  // newest; the oldest of those are answered first.
  const Rows rows = store_.Read([&](Connection& db) {
    // The inner query keeps the newest maxQueuedPerDevice rows, the outer one turns them oldest
    // first and cuts at maxFetch. With ids 1 to 10, a queue of 5 and a fetch of 2, the answer is 6
    // and 7; asking next with `after` 7 gives 8 and 9.
    return db.Query(
        "SELECT id, sender, title, body, data, sent_at FROM ("
        "SELECT id, sender, title, body, data, sent_at FROM push_messages "
        "WHERE (device_id = $1 OR (device_id = $2 AND id > $3)) AND id > $4 "
        "ORDER BY id DESC LIMIT $5) AS newest ORDER BY id LIMIT $6",
        {device.id, broadcasts, device.seen, after,
         static_cast<std::int64_t>(config_.maxQueuedPerDevice),
         static_cast<std::int64_t>(config_.maxFetch)});
  });
  Json list = Json::array();
  for (const Row& row : rows) {
    Json message;
    message["id"] = row.Int(0);
    message["from"] = row.Text(1);
    message["title"] = row.Text(2);
    message["body"] = row.Text(3);
    // Stored as JSON text by Send, parsed here so that it is answered as an object and not as a
    // string.
    message["data"] = Json::parse(row.Text(4));
    message["sentAt"] = row.Int(5);
    list.push_back(std::move(message));
  }
  Json out;
  out["messages"] = std::move(list);
  return out;
}

PushService::Json PushService::Send(const Json& body) {
  RequireObject(body);
  const auto to = body.find("to");
  // Exactly one member, so a target naming both a token and a uid is refused instead of one of
  // them winning.
  if (to == body.end() || !to->is_object() || to->size() != 1) {
    throw ApiError::BadRequest(
        "INVALID_ARGUMENT", "\"to\" must be {\"token\": ...}, {\"uid\": ...} or {\"all\": true}.");
  }
  const std::string sender = BoundedText(body, "from", 100, "operator");
  const std::string title = BoundedText(body, "title", 200, "");
  const std::string text = BoundedText(body, "body", 4000, "");
  Json data = Json::object();
  if (const auto found = body.find("data"); found != body.end() && !found->is_null()) {
    if (!found->is_object()) {
      throw ApiError::BadRequest("INVALID_ARGUMENT", "\"data\" must be an object of strings.");
    }
    for (const auto& [key, value] : found->items()) {
      if (!value.is_string()) {
        throw ApiError::BadRequest("INVALID_ARGUMENT", "\"data\" must be an object of strings.");
      }
    }
    data = *found;
  }
  const std::string dataText = data.dump();
  // Measured on the serialized text, so keys, quotes and escapes count too.
  if (dataText.size() > 4096) {
    throw ApiError::BadRequest("INVALID_ARGUMENT", "\"data\" is larger than 4 KiB.");
  }

  // The order must match the placeholders $2 to $6 in Insert.
  const std::vector<Value> message{sender, title, text, dataText, NowMillis()};
  const std::int64_t keep = config_.maxQueuedPerDevice;
  // Gives the member of `to` only when it has the wanted type, else null, so {"uid": 5} ends in
  // the error below. The pointer leads into `body`.
  const auto Member = [&](const char* member, Json::value_t type) -> const Json* {
    const auto found = to->find(member);
    return found != to->end() && found->type() == type ? &*found : nullptr;
  };
  std::int64_t queued = 0;
  // {"all": false} is no broadcast: it falls to the other branch, matches neither token nor uid
  // and is refused.
  if (const Json* all = Member("all", Json::value_t::boolean); all != nullptr && all->get<bool>()) {
    // One row, however many devices: the writer's work does not grow with the audience.
    const std::int64_t broadcasts = BroadcastDevice();
    const std::int64_t id = store_.Write([&](Connection& db) {
      const std::int64_t inserted = Insert(db, broadcasts, message);
      Trim(db, broadcasts, keep);
      return inserted;
    });
    // Devices registered after the insert have a `since` of at least this id and are not counted,
    // nor is the reserved device.
    queued = store_.Read([&](Connection& db) {
      return db
          .Query("SELECT COUNT(*) FROM push_devices WHERE since < $1 AND id <> $2",
                 {id, broadcasts})[0]
          .Int(0);
    });
  } else {
    // Takes one of two fixed conditions; the caller's value is bound as $1.
    std::string where;
    Value key;
    if (const Json* token = Member("token", Json::value_t::string); token != nullptr) {
      where = "token_hash = $1";
      key = Sha256Hex(token->get<std::string>());
    } else if (const Json* uid = Member("uid", Json::value_t::string); uid != nullptr) {
      where = "uid = $1";
      key = uid->get<std::string>();
    } else {
      throw ApiError::BadRequest("INVALID_ARGUMENT",
                                 "\"to\" must be {\"token\": ...}, {\"uid\": ...} or "
                                 "{\"all\": true}.");
    }
    // At most one player's devices (a capped number).
    queued = store_.Write([&](Connection& db) {
      // No matching device is no error: the loop does nothing and the answer says 0 queued.
      const Rows devices = db.Query("SELECT id FROM push_devices WHERE " + where, {key});
      for (const Row& device : devices) {
        Insert(db, device.Int(0), message);
        Trim(db, device.Int(0), keep);
      }
      return static_cast<std::int64_t>(devices.size());
    });
  }
  Json out;
  out["queued"] = queued;
  return out;
}

}  // namespace tintrix::server
