/*
 * Answers named string parameters from two layers: defaults held in memory and values stored in
 * the database, which win. Set and Reset touch only the stored layer, so a default can be hidden
 * but not lost. Reads query the store each time, with no cached copy to refresh after a change.
 */
#include "remoteconfig/RemoteConfigService.h"

#include <algorithm>
#include <cctype>

#include "core/ApiError.h"
#include "core/Clock.h"
#include "http/JsonBody.h"
#include "storage/Store.h"

namespace tintrix::server {
namespace {

void RequireName(const std::string& name) {
  if (!RemoteConfigService::IsValidName(name)) {
    throw ApiError::BadRequest("INVALID_PARAMETER_NAME",
                               "Parameter names are 1 to 64 letters, digits or underscores.");
  }
}

}  // namespace

RemoteConfigService::RemoteConfigService(Store& store,
                                         std::vector<std::pair<std::string, std::string>> defaults)
    : store_(store), defaults_(std::move(defaults)) {}

bool RemoteConfigService::IsValidName(const std::string& name) {
  // The unsigned char parameter matters: isalnum is undefined for negative values, which bytes
  // above 127 can be as plain char.
  return !name.empty() && name.size() <= 64 &&
         std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

RemoteConfigService::Json RemoteConfigService::All() {
  const Rows rows = store_.Read([](Connection& db) {
    return db.Query("SELECT name, value FROM config_params ORDER BY name");
  });
  Json parameters = Json::object();
  for (const auto& [name, value] : defaults_)
    parameters[name] = value;
  // Must follow the defaults so that stored values replace them. A replaced name keeps its place
  // in the ordered object; names without a default follow, sorted.
  for (const Row& row : rows)
    parameters[row.Text(0)] = row.Text(1);
  Json out;
  out["parameters"] = std::move(parameters);
  return out;
}

RemoteConfigService::Json RemoteConfigService::Get(const std::string& name) {
  RequireName(name);
  const Rows rows = store_.Read([&](Connection& db) {
    return db.Query("SELECT value FROM config_params WHERE name = $1", {name});
  });
  Json out;
  out["name"] = name;
  // A stored row wins even when its value is empty; the defaults are searched only when there is
  // no row.
  if (!rows.empty()) {
    out["value"] = rows[0].Text(0);
    return out;
  }
  for (const auto& [key, value] : defaults_) {
    if (key == name) {
      out["value"] = value;
      return out;
    }
  }
  throw ApiError::NotFound("PARAMETER_NOT_FOUND", "There is no parameter with that name.");
}

RemoteConfigService::Json RemoteConfigService::Set(const std::string& name, const Json& body) {
  RequireName(name);
  RequireObject(body);
  const std::string value = RequireString(body, "value");
  // Counted in bytes: 65536 are accepted, 65537 are not.
  if (value.size() > kMaxValueBytes) {
    throw ApiError(413, "PAYLOAD_TOO_LARGE", "Parameter values are at most 64 KiB.");
  }
  store_.Write([&](Connection& db) {
    db.Execute(
        "INSERT INTO config_params(name, value, updated_at) VALUES ($1, $2, $3) "
        "ON CONFLICT (name) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
        {name, value, NowMillis()});
  });
  Json out;
  out["name"] = name;
  out["value"] = value;
  return out;
}

// Resetting a name that has no stored value deletes nothing and is no error.
void RemoteConfigService::Reset(const std::string& name) {
  RequireName(name);
  store_.Write(
      [&](Connection& db) { db.Execute("DELETE FROM config_params WHERE name = $1", {name}); });
}

}  // namespace tintrix::server
