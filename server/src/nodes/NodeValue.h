#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tintrix::server {

// A JSON value of a player's node, kept as it was sent: member order, numbers as written
// (integers of any length digit for digit, "2.0" as "2.0"), empty containers. Objects are
// keyed: finding, replacing or removing a member costs the same however many members the
// object has, so a write's cost grows with the node's size, never with its square.
class NodeValue {
 public:
  enum class Kind { Null, Scalar, Array, Object };

  NodeValue();  // null
  // A boolean, number or string, given as its JSON text.
  static NodeValue Scalar(std::string jsonText);
  static NodeValue Array();
  static NodeValue Object();

  // Parses JSON text. ApiError 400 INVALID_JSON when it is malformed, holds a NUL byte or
  // nests deeper than maxDepth.
  static NodeValue Parse(std::string_view text, int maxDepth);

  NodeValue(const NodeValue& other);
  NodeValue& operator=(const NodeValue& other);
  NodeValue(NodeValue&&) noexcept;
  NodeValue& operator=(NodeValue&&) noexcept;
  ~NodeValue();

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsObject() const { return kind_ == Kind::Object; }

  // Objects: the member, or null when there is none (or this is no object).
  const NodeValue* Find(std::string_view key) const;
  NodeValue* Find(std::string_view key);
  // Objects: the member, appended as null when absent.
  NodeValue& Member(std::string_view key);
  void Erase(std::string_view key);
  // Objects: members in order.
  void ForEachMember(const std::function<void(const std::string&, const NodeValue&)>& visit) const;
  // Arrays: items in order.
  NodeValue& Append(NodeValue item);
  const std::vector<NodeValue>& Items() const { return items_; }

  // Members of an object or items of an array; 0 for others.
  std::size_t Size() const;
  // 0 for a scalar or null, one more than the deepest member for an object or array.
  std::size_t Depth() const;

  // Compact JSON.
  std::string Dump() const;
  void AppendJson(std::string& out) const;

 private:
  struct Members;

  Kind kind_ = Kind::Null;
  std::string scalar_;                // Scalar: its JSON text
  std::vector<NodeValue> items_;      // Array
  std::unique_ptr<Members> members_;  // Object
};

// `text` as a JSON string, quotes included, escaped as the rest of the server escapes.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace tintrix::server
