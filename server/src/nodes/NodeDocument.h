#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tintrix::server {

// A player's stored JSON under Users/<uid>, kept exactly as written: member order, integers
// and empty containers included. Objects are traversed by path; any other value met on the
// way (an array, a number) is a leaf that a write below it replaces with an object.
class NodeDocument {
 public:
  using Json = nlohmann::ordered_json;
  using Path = std::vector<std::string>;

  explicit NodeDocument(Json root) : root_(std::move(root)) {}

  const Json& Root() const { return root_; }
  // The value at `path`, or null when there is none.
  Json Get(const Path& path) const;
  // Replaces the value at `path`; null removes it.
  void Set(const Path& path, Json value);

  // Every object key of `value` is a valid node key; nesting below `baseDepth` fits maxDepth.
  static void RequireStorable(const Json& value, std::size_t baseDepth, int maxDepth);

 private:
  Json root_;
};

}  // namespace tintrix::server
