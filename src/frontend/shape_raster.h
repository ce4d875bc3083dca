#pragma once

#include <cstdint>

namespace frontend {

// How much of the pixel whose centre is (px, py) lies inside a w × h rectangle at the origin
// with corners rounded by `radius`, as 0..1; edges are anti-aliased over one pixel.
float RoundedRectCoverage(float px, float py, float w, float h, float radius);

// Fills a w × h ARGB8888 buffer (pitch in pixels) with white whose alpha is the coverage of a
// rounded rectangle, or with `outline` > 0 of a ring of that width inside its edge.
void RasterRoundedRect(std::uint32_t* pixels, int w, int h, int pitch, float radius, float outline);

// Multiplies the alpha of an ARGB8888 buffer by a rounded rectangle's coverage (rounded
// pictures such as avatars).
void MaskRoundedRect(std::uint32_t* pixels, int w, int h, int pitch, float radius);

// Fills a size × size ARGB8888 buffer with a soft white glow: a bright core fading outward.
void RasterGlowDot(std::uint32_t* pixels, int size, int pitch);

}  // namespace frontend
