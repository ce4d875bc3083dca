#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/event.h"
#include "services/service_task.h"

namespace services {

class ConnectionWatch;

// A value read from the database; `Exists` is false where there is nothing (JSON null).
struct DataSnapshot {
  std::string Key;
  nlohmann::ordered_json Value;
  bool Exists() const { return !Value.is_null(); }
  std::string GetRawJsonValue() const { return Value.dump(); }
};

// A place in the realtime database, as a list of path segments from the root. Values are the
// backend's player nodes ("Users"/uid/...), read and written by the signed-in player.
class DatabaseReference {
 public:
  DatabaseReference() = default;
  explicit DatabaseReference(std::vector<std::string> segments) : segments_(std::move(segments)) {}

  // `path` may hold several segments separated by '/'.
  DatabaseReference Child(const std::string& path) const;
  const std::string& Key() const;
  std::string Path() const;  // "Users/abc/Data"
  bool operator==(const DatabaseReference& other) const = default;

  ServiceTask<DataSnapshot> GetValueAsync() const;
  // Replaces the value here with the JSON text (faulted when the text is not JSON).
  ServiceTask<> SetRawJsonValueAsync(const std::string& json) const;
  // Each member replaces that child; other children stay.
  ServiceTask<> UpdateChildrenAsync(const nlohmann::ordered_json& children) const;

  // Value-changed listeners. Only ".info/connected" reports changes: the backend's connection
  // stream, watched while a listener is added. Handlers run on the main thread.
  engine::ListenerId AddValueChanged(std::function<void(const DataSnapshot&)> handler) const;
  void RemoveValueChanged(engine::ListenerId id) const;

 private:
  std::string ApiPath() const;
  std::vector<std::string> segments_;
};

class RealtimeDatabase {
 public:
  static RealtimeDatabase& DefaultInstance();
  DatabaseReference RootReference() const { return {}; }
  DatabaseReference GetReference(const std::string& path) const {
    return RootReference().Child(path);
  }

  // The connection flag's listeners and its watch, shared by every reference to it.
  engine::Event<const DataSnapshot&> connectedChanged;
  std::unique_ptr<ConnectionWatch> watch;
  // Follows the backend's connection stream once the backend is known (no-op when offline).
  void StartWatch();
  ~RealtimeDatabase();

 private:
  bool waitingForBackend_ = false;
};

}  // namespace services
