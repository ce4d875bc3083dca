#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"

namespace tintrix {

// One palette entry: the word shown, its identity, and the colour of its cell and ink.
struct ColorProperty {
  std::string colorName;
  std::int32_t colorId = 0;
  engine::Color color;
};

}  // namespace tintrix
