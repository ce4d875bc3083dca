#pragma once

#include "engine/math.h"

// The game's visual language: a deep blue-black background on which every palette ink stays
// readable, raised panels a step lighter, one violet accent that is no answer colour, rounded
// shapes and one type family (DejaVu Sans, regular and bold).
namespace art::theme {

using engine::Color;

// Surfaces.
inline constexpr Color kBackground = Color::FromHex(0x10121A);
inline constexpr Color kBackgroundDeep = Color::FromHex(0x0A0B11);
inline constexpr Color kPanel = Color::FromHex(0x1B1E2B);
inline constexpr Color kPanelRaised = Color::FromHex(0x262A3B);
inline constexpr Color kDivider = Color::FromHex(0x343950);
inline constexpr Color kScrim = Color::FromHex(0x05060A, 0.72f);  // behind pop-up panels

// Controls and text.
inline constexpr Color kAccent = Color::FromHex(0x8B7BFF);
inline constexpr Color kAccentPressed = Color::FromHex(0x6E5CE6);
inline constexpr Color kText = Color::FromHex(0xF3F4FA);
inline constexpr Color kMuted = Color::FromHex(0x8C92AC);
inline constexpr Color kSuccess = Color::FromHex(0x3DDC84);
inline constexpr Color kDanger = Color::FromHex(0xFF5C6C);
inline constexpr Color kWarning = Color::FromHex(0xF7A955);
inline constexpr Color kGold = Color::FromHex(0xF5C542);
inline constexpr Color kSilver = Color::FromHex(0xC9D1DC);
inline constexpr Color kBronze = Color::FromHex(0xD9935B);

// Palette inks the colour word and the cells can use; each reads well on kBackground.
inline constexpr Color kInkOrange = Color::FromHex(0xE69F00);
inline constexpr Color kInkSkyBlue = Color::FromHex(0x56B4E9);
inline constexpr Color kInkGreen = Color::FromHex(0x009E73);
inline constexpr Color kInkYellow = Color::FromHex(0xF0E442);
inline constexpr Color kInkVermillion = Color::FromHex(0xD55E00);
inline constexpr Color kInkPink = Color::FromHex(0xCC79A7);
inline constexpr Color kInkWhite = Color::FromHex(0xFFFFFF);
inline constexpr Color kInkBlue = Color::FromHex(0x3D7DFF);

// Shapes (canvas units): corner radii, and the outline of raised panels.
inline constexpr float kRadiusSmall = 16;
inline constexpr float kRadiusMedium = 28;
inline constexpr float kRadiusLarge = 44;
inline constexpr float kOutlineWidth = 3;

// Type sizes (canvas units).
inline constexpr float kTextTitle = 150;
inline constexpr float kTextSubtitle = 56;  // "EFFECT": bold, kAccent, under the title
inline constexpr float kTextHeading = 64;
inline constexpr float kTextBody = 44;
inline constexpr float kTextCaption = 34;

}  // namespace art::theme
