/*
 * Holds a JSON value as a tree and converts it from and to text. Parse feeds the parser's events
 * to Builder, which places each value in the innermost open container, and Dump walks the finished
 * tree. Scalars are kept as ready JSON text, so writing them is a plain copy. Objects keep their
 * members in insertion order beside a hash index for lookup, and a default-made value is null.
 */
#include "nodes/NodeValue.h"

#include <list>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "core/ApiError.h"
#include "http/JsonBody.h"

namespace tintrix::server {

// Members in order, and an index over their keys. The list keeps each member (and so the key
// the index points into) in place while others come and go.
struct NodeValue::Members {
  std::list<std::pair<std::string, NodeValue>> list;
  std::unordered_map<std::string_view, std::list<std::pair<std::string, NodeValue>>::iterator>
      index;

  Members() = default;
  // Rebuilds the index by appending, since a copied index would still point into the other
  // object's list.
  Members(const Members& other) {
    for (const auto& [key, value] : other.list)
      Append(key, value);
  }
  Members& operator=(const Members&) = delete;

  // The key must not be present yet: a second one would enter the list but not the index. Member()
  // looks it up first.
  NodeValue& Append(std::string key, NodeValue value) {
    list.emplace_back(std::move(key), std::move(value));
    const auto last = std::prev(list.end());
    // The index views the string inside the list node, because the parameter has been moved from.
    index.emplace(last->first, last);
    return last->second;
  }
};

namespace {

using Sax = nlohmann::json;

// Builds a NodeValue from the parser's events. The open containers are kept by address: a
// container only gains members while it is the innermost open one, so none moves while open.
class Builder {
 public:
  explicit Builder(int maxDepth) : maxDepth_(static_cast<std::size_t>(maxDepth)) {}

  NodeValue Take() { return std::move(root_); }

  bool null() { return Add(NodeValue()); }
  bool boolean(bool value) { return Add(NodeValue::Scalar(value ? "true" : "false")); }
  bool number_integer(Sax::number_integer_t value) {
    return Add(NodeValue::Scalar(std::to_string(value)));
  }
  bool number_unsigned(Sax::number_unsigned_t value) {
    return Add(NodeValue::Scalar(std::to_string(value)));
  }
  // Also integers beyond 64 bits: the text is what was sent.
  bool number_float(Sax::number_float_t, const Sax::string_t& literal) {
    return Add(NodeValue::Scalar(literal));
  }
  // The parser delivers the string decoded, so it is quoted and escaped anew. The 2 extra bytes
  // are for the quotes; escapes may need more.
  bool string(Sax::string_t& value) {
    std::string text;
    text.reserve(value.size() + 2);
    AppendJsonString(text, value);
    return Add(NodeValue::Scalar(std::move(text)));
  }
  bool binary(Sax::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(NodeValue::Object()); }
  // The key waits here for the value event that follows. Nested objects may overwrite it, as their
  // container is already placed by then.
  bool key(Sax::string_t& key) {
    key_ = std::move(key);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(NodeValue::Array()); }
  bool end_array() { return Close(); }
  // Returning false ends the parse, and Parse turns that into its own error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  // Returns the address where the value now sits in the tree, which Open keeps so that later
  // events can fill the container.
  NodeValue* Place(NodeValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    NodeValue& parent = *open_.back();
    if (parent.IsObject()) {
      // A repeated key keeps its first place and takes the last value.
      NodeValue& member = parent.Member(key_);
      // {"a":1,"b":2,"a":3} therefore becomes {"a":3,"b":2}.
      member = std::move(value);
      return &member;
    }
    return &parent.Append(std::move(value));
  }
  bool Add(NodeValue value) {
    Place(std::move(value));
    return true;
  }
  bool Open(NodeValue container) {
    // With maxDepth 2, [[1]] passes this check while the third bracket of [[[1]]] stops the parse.
    if (open_.size() >= maxDepth_) return false;
    open_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::size_t maxDepth_;
  NodeValue root_;
  std::vector<NodeValue*> open_;
  std::string key_;
};

}  // namespace

// These are defined here because destroying members_ needs the full Members type, which only this
// file has. After a move the source keeps its kind but loses its members, so assign to it before
// using it again.
NodeValue::NodeValue() = default;
NodeValue::NodeValue(NodeValue&&) noexcept = default;
NodeValue& NodeValue::operator=(NodeValue&&) noexcept = default;
NodeValue::~NodeValue() = default;

// The members are cloned, so the two trees share nothing.
NodeValue::NodeValue(const NodeValue& other)
    : kind_(other.kind_),
      scalar_(other.scalar_),
      items_(other.items_),
      members_(other.members_ ? std::make_unique<Members>(*other.members_) : nullptr) {}

NodeValue& NodeValue::operator=(const NodeValue& other) {
  // The copy is complete before the old content goes, so a value can be assigned from a part of
  // its own tree.
  if (this != &other) *this = NodeValue(other);
  return *this;
}

// The text must already be valid JSON, with quotes for a string, because Dump writes it out
// unchanged.
NodeValue NodeValue::Scalar(std::string jsonText) {
  NodeValue value;
  value.kind_ = Kind::Scalar;
  value.scalar_ = std::move(jsonText);
  return value;
}

NodeValue NodeValue::Array() {
  NodeValue value;
  value.kind_ = Kind::Array;
  return value;
}

NodeValue NodeValue::Object() {
  NodeValue value;
  value.kind_ = Kind::Object;
  value.members_ = std::make_unique<Members>();
  return value;
}

NodeValue NodeValue::Parse(std::string_view text, int maxDepth) {
  RequireJsonText(text, maxDepth);
  Builder builder(maxDepth);
  if (!Sax::sax_parse(text, &builder)) {
    throw ApiError::BadRequest("INVALID_JSON", "The body is not valid JSON.");
  }
  return builder.Take();
}

// Only objects have members_, so a lookup in any other kind finds nothing.
const NodeValue* NodeValue::Find(std::string_view key) const {
  if (!members_) return nullptr;
  const auto found = members_->index.find(key);
  return found == members_->index.end() ? nullptr : &found->second->second;
}

NodeValue* NodeValue::Find(std::string_view key) {
  return const_cast<NodeValue*>(std::as_const(*this).Find(key));
}

// Call this on objects only, as a missing key is appended through members_ without a check. The
// new member starts as null, at the end of the order.
NodeValue& NodeValue::Member(std::string_view key) {
  if (NodeValue* found = Find(key)) return *found;
  return members_->Append(std::string(key), NodeValue());
}

void NodeValue::Erase(std::string_view key) {
  if (!members_) return;
  const auto found = members_->index.find(key);
  if (found == members_->index.end()) return;
  // The iterator is saved before its index entry goes. The index entry is erased first because its
  // key views the string in the list node.
  const auto member = found->second;
  members_->index.erase(found);
  members_->list.erase(member);
}

void NodeValue::ForEachMember(
    const std::function<void(const std::string&, const NodeValue&)>& visit) const {
  if (!members_) return;
  for (const auto& [key, value] : members_->list)
    visit(key, value);
}

NodeValue& NodeValue::Append(NodeValue item) {
  return items_.emplace_back(std::move(item));
}

// Null and scalars have no items and count as 0.
std::size_t NodeValue::Size() const {
  if (members_) return members_->list.size();
  return items_.size();
}

// Counts nested containers: a scalar is 0, [] is 1 and {"a":[1]} is 2.
std::size_t NodeValue::Depth() const {
  std::size_t deepest = 0;
  if (members_) {
    for (const auto& member : members_->list)
      deepest = std::max(deepest, member.second.Depth());
  } else {
    for (const NodeValue& item : items_)
      deepest = std::max(deepest, item.Depth());
  }
  return kind_ == Kind::Object || kind_ == Kind::Array ? deepest + 1 : 0;
}

std::string NodeValue::Dump() const {
  std::string out;
  AppendJson(out);
  return out;
}

// All levels append to the same string, which spares a temporary one for each nested value.
void NodeValue::AppendJson(std::string& out) const {
  switch (kind_) {
    case Kind::Null:
      out += "null";
      return;
    case Kind::Scalar:
      out += scalar_;
      return;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const NodeValue& item : items_) {
        if (!first) out += ',';
        first = false;
        item.AppendJson(out);
      }
      out += ']';
      return;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : members_->list) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        value.AppendJson(out);
      }
      out += '}';
      return;
    }
  }
}

// Escapes quotes, backslashes and control characters below 0x20; other bytes, including those of
// multi-byte UTF-8 characters, pass unchanged.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace tintrix::server
