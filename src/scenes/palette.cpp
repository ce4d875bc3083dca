/*
 * Returns a new vector of ten inks by value on each call, each with a name, number and colour.
 */
#include "scenes/palette.h"

namespace scenes {

std::vector<tintrix::ColorProperty> GamePalette() {
  using engine::Color;
  // Numbers start at 1, not 0: Green is 4 but sits at index 3.
  return {
      {"Red", 1, Color::FromHex(0xF14C25)},    {"Orange", 2, Color::FromHex(0xF2AE00)},
      {"Yellow", 3, Color::FromHex(0xEDEA4E)}, {"Green", 4, Color::FromHex(0x009885)},
      {"Cyan", 5, Color::FromHex(0x69D4E5)},   {"Blue", 6, Color::FromHex(0x6075FF)},
      {"Purple", 7, Color::FromHex(0xAF73E4)}, {"Pink", 8, Color::FromHex(0xED8FC3)},
      {"White", 9, Color::FromHex(0xFFFFFF)},  {"Brown", 10, Color::FromHex(0xAE7F54)},
  };
}

}  // namespace scenes
