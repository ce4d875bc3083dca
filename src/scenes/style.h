/*
 * Compile-time constants that the scene builders read directly, so changing one restyles every
 * element that uses it.
 */
#pragma once

#include "engine/math.h"

// The look shared by every canvas: colours and sizes in reference-canvas units.
namespace scenes::style {

using engine::Color;

// Also the caption colour on primary buttons, so it has to stay readable on kAccent.
constexpr Color kBackground = Color::FromHex(0x0E1118);
constexpr Color kPanel = Color::FromHex(0x1B2030);
constexpr Color kPanelRaised = Color::FromHex(0x262C40);
constexpr Color kOverlay{0.02f, 0.03f, 0.06f, 0.72f};
constexpr Color kAccent = Color::FromHex(0x56B4E9);
constexpr Color kAccentWarm = Color::FromHex(0xF2AE00);
constexpr Color kSuccess = Color::FromHex(0x2BC48A);
constexpr Color kDanger = Color::FromHex(0xF25F4C);
constexpr Color kText = Color::FromHex(0xF4F6FB);
constexpr Color kTextMuted = Color::FromHex(0x9AA3B8);
constexpr Color kTrack = Color::FromHex(0x2E3550);

// Corner radii. Discs, switches and slider tracks don't use these: they take half their own
// height.
constexpr float kRadiusLarge = 48;
constexpr float kRadius = 32;
constexpr float kRadiusSmall = 20;

constexpr float kFontTitle = 150;
constexpr float kFontHeading = 72;
constexpr float kFontButton = 56;
constexpr float kFontBody = 44;
constexpr float kFontSmall = 36;

}  // namespace scenes::style
