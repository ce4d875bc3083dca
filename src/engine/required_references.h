#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// A reference a component needs that its builder left unset.
struct MissingReference {
  std::string component;  // type name
  std::string path;       // of the component's object
  std::string field;

  bool operator==(const MissingReference&) const = default;
};

// Walks a component's required references (Component::RequiredReferences) and notes each one
// that is unset: a null pointer or an empty callable.
class ReferenceCheck {
 public:
  explicit ReferenceCheck(std::vector<MissingReference>& out) : out_(out) {}

  // Checks every required reference of `component`.
  void Check(const Component& component);

  template <class Reference>
  void Require(std::string_view field, const Reference& reference) {
    if (!reference) Missing(field);
  }

 private:
  void Missing(std::string_view field);

  std::vector<MissingReference>& out_;
  const Component* current_ = nullptr;
};

}  // namespace engine
