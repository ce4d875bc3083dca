#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tintrix/server/Config.h"

namespace tintrix::server {

class Store;

// The players' JSON nodes. Each player's whole node (Users/<uid>) is one stored document;
// a write reads, changes and stores it in one transaction of the group-commit writer.
class NodeService {
 public:
  using Json = nlohmann::ordered_json;
  using Path = std::vector<std::string>;  // below Users/<uid>

  NodeService(Store& store, const NodeConfig& config);

  Json Get(const std::string& uid, const Path& path);
  // Replaces the value at path (null deletes it); returns the stored value there.
  Json Put(const std::string& uid, const Path& path, Json value);
  // Sets each named child of the object at path (null deletes that child); other children
  // stay. Returns the value at path afterwards.
  Json Update(const std::string& uid, const Path& path, const Json& children);
  void Delete(const std::string& uid, const Path& path);

 private:
  template <class Change>
  Json Modify(const std::string& uid, const Path& path, Change change);

  Store& store_;
  NodeConfig config_;
};

}  // namespace tintrix::server
