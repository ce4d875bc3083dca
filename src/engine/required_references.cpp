/*
 * Collects unset references by a callback: Check hands itself to the component, and current_ tells
 * Missing whose field to record meanwhile.
 */
#include "engine/required_references.h"

#include "engine/component.h"
#include "engine/game_object.h"

namespace engine {

void ReferenceCheck::Check(const Component& component) {
  current_ = &component;
  component.RequiredReferences(*this);
  current_ = nullptr;
}

void ReferenceCheck::Missing(std::string_view field) {
  out_.push_back(
      {std::string(current_->TypeName()), current_->gameObject().Path(), std::string(field)});
}

}  // namespace engine
