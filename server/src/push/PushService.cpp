#include "push/PushService.h"

#include "auth/EmailRules.h"
#include "core/ApiError.h"
#include "core/Clock.h"
#include "crypto/Base64Url.h"
#include "crypto/Random.h"
#include "http/JsonBody.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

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

}  // namespace

PushService::PushService(Store& store, const PushConfig& config) : store_(store), config_(config) {}

PushService::Json PushService::Register(const std::optional<std::string>& uid) {
  const std::string token = RandomToken(32);
  store_.Write([&](Connection& db) {
    // A token of a deleted account still registers the device, without an owner.
    db.Execute(
        "INSERT INTO push_devices(token_hash, uid, created_at) "
        "VALUES ($1, (SELECT uid FROM users WHERE uid = $2), $3)",
        {Sha256Hex(token), uid ? Value(*uid) : Value(std::monostate{}), NowMillis()});
  });
  Json out;
  out["token"] = token;
  return out;
}

std::int64_t PushService::DeviceId(const std::string& token) {
  if (token.empty()) {
    throw ApiError::Unauthorized("MISSING_PUSH_TOKEN", "Send the messaging token in X-Push-Token.");
  }
  const Rows rows = store_.Read([&](Connection& db) {
    return db.Query("SELECT id FROM push_devices WHERE token_hash = $1", {Sha256Hex(token)});
  });
  if (rows.empty()) {
    throw ApiError::Unauthorized("INVALID_PUSH_TOKEN", "That messaging token is not registered.");
  }
  return rows[0].Int(0);
}

void PushService::Unregister(const std::string& token) {
  const std::int64_t device = DeviceId(token);
  store_.Write(
      [&](Connection& db) { db.Execute("DELETE FROM push_devices WHERE id = $1", {device}); });
}

PushService::Json PushService::Fetch(const std::string& token, std::int64_t after) {
  const std::int64_t device = DeviceId(token);
  if (after > 0) {
    const bool pending = store_.Read([&](Connection& db) {
      return !db.Query("SELECT 1 FROM push_messages WHERE device_id = $1 AND id <= $2 LIMIT 1",
                       {device, after})
                  .empty();
    });
    if (pending) {
      store_.Write([&](Connection& db) {
        db.Execute("DELETE FROM push_messages WHERE device_id = $1 AND id <= $2", {device, after});
      });
    }
  }
  const Rows rows = store_.Read([&](Connection& db) {
    return db.Query(
        "SELECT id, sender, title, body, data, sent_at FROM push_messages "
        "WHERE device_id = $1 AND id > $2 ORDER BY id LIMIT $3",
        {device, after, static_cast<std::int64_t>(config_.maxFetch)});
  });
  Json list = Json::array();
  for (const Row& row : rows) {
    Json message;
    message["id"] = row.Int(0);
    message["from"] = row.Text(1);
    message["title"] = row.Text(2);
    message["body"] = row.Text(3);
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
  if (dataText.size() > 4096) {
    throw ApiError::BadRequest("INVALID_ARGUMENT", "\"data\" is larger than 4 KiB.");
  }

  std::string target;
  std::vector<Value> params{sender, title, text, dataText, NowMillis()};
  if (const auto token = to->find("token"); token != to->end() && token->is_string()) {
    target = "WHERE token_hash = $6";
    params.emplace_back(Sha256Hex(token->get<std::string>()));
  } else if (const auto uid = to->find("uid"); uid != to->end() && uid->is_string()) {
    target = "WHERE uid = $6";
    params.emplace_back(uid->get<std::string>());
  } else if (const auto all = to->find("all");
             all != to->end() && all->is_boolean() && all->get<bool>()) {
    target = "";
  } else {
    throw ApiError::BadRequest(
        "INVALID_ARGUMENT", "\"to\" must be {\"token\": ...}, {\"uid\": ...} or {\"all\": true}.");
  }
  const std::int64_t keep = config_.maxQueuedPerDevice;
  const std::int64_t queued = store_.Write([&](Connection& db) {
    const std::int64_t count = db.Execute(
        "INSERT INTO push_messages(device_id, sender, title, body, data, sent_at) "
        "SELECT id, $1, $2, $3, $4, $5 FROM push_devices " +
            target,
        params);
    // Each device keeps its newest messages only.
    db.Execute(
        "DELETE FROM push_messages WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER "
        "(PARTITION BY device_id ORDER BY id DESC) AS n FROM push_messages) AS ranked "
        "WHERE n > $1)",
        {keep});
    return count;
  });
  Json out;
  out["queued"] = queued;
  return out;
}

}  // namespace tintrix::server
