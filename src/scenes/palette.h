#pragma once

#include <vector>

#include "engine/math.h"
#include "gameplay/color_property.h"

namespace scenes {

// The background behind the question word: every ink keeps at least 4.5:1 contrast against it.
constexpr engine::Color kWordBackground = engine::Color::FromHex(0x141824);

// Ten inks that stay apart at a glance and, as far as a palette of ten can, for protanopia,
// deuteranopia and tritanopia (derived from the Okabe-Ito set).
std::vector<tintrix::ColorProperty> GamePalette();

}  // namespace scenes
