/*
 * Adds up frame time and shows it as a share of the configured seconds.
 */
#include "presentation/loading_bar.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/required_references.h"
#include "engine/ui/image.h"

namespace tintrix {

void LoadingBar::Update(float dt) {
  elapsed_ += dt;
  // The guard avoids dividing by zero, and the minimum holds a full bar at 1 once time runs over.
  if (seconds > 0) bar->SetFillAmount(static_cast<float>(std::min(1.0, elapsed_ / seconds)));
}

void LoadingBar::Inspect(nlohmann::ordered_json& out) const {
  out["progress"] = seconds > 0 ? std::min(1.0, elapsed_ / seconds) : 1.0;
}

void LoadingBar::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("bar", bar);
}

}  // namespace tintrix
