#pragma once

#include <string>
#include <vector>

#include "nodes/NodeValue.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

class Store;

// The players' JSON nodes. Each player's whole node (Users/<uid>) is one stored document;
// a write reads, changes and stores it in one transaction of the group-commit writer. Values
// are answered as JSON text.
class NodeService {
 public:
  using Path = std::vector<std::string>;  // below Users/<uid>

  NodeService(Store& store, const NodeConfig& config);

  std::string Get(const std::string& uid, const Path& path);
  // Replaces the value at path (null deletes it); returns the stored value there.
  std::string Put(const std::string& uid, const Path& path, NodeValue value);
  // Sets each named child of the object at path (null deletes that child); other children
  // stay. Returns the value at path afterwards.
  std::string Update(const std::string& uid, const Path& path, const NodeValue& children);
  void Delete(const std::string& uid, const Path& path);

 private:
  template <class Change>
  std::string Modify(const std::string& uid, const Path& path, Change change);

  Store& store_;
  NodeConfig config_;
};

}  // namespace tintrix::server
