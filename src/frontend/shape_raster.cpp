/*
 * Computes shape masks pixel by pixel from the signed distance between a pixel's centre and the
 * shape's edge. RoundedRectCoverage turns that distance into a 0..1 share, which the rectangle
 * functions write as alpha or multiply into existing alpha. Glow dots use their own radial falloff
 * instead. Callers own the buffers, and rows are stepped by a pitch counted in pixels.
 */
#include "frontend/shape_raster.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
// Signed distance from p to a rounded box of half extents (hx, hy) centred at the origin.
float RoundedBoxDistance(float px, float py, float hx, float hy, float r) {
  // Offsets from the centre of the nearest corner arc. With half extents 5 and radius 2 that
  // centre is at (3, 3); the point (5, 0) gives qx = 2 and qy = -3, so the result is 2 + 0 - 2 =
  // 0, exactly on the edge.
  const float qx = std::abs(px) - (hx - r);
  const float qy = std::abs(py) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

std::uint32_t WhiteWithAlpha(float coverage) {
  // Half coverage is 127.5, which rounds to alpha 128. The colour stays white even at alpha 0, so
  // scaling does not blend dark fringes into the edge.
  const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255));
  return (a << 24) | 0xFFFFFFu;
}

float ClampRadius(float radius, float w, float h) {
  return std::clamp(radius, 0.0f, std::min(w, h) / 2);
}
}  // namespace

float RoundedRectCoverage(float px, float py, float w, float h, float radius) {
  const float r = ClampRadius(radius, w, h);
  const float d = RoundedBoxDistance(px - w / 2, py - h / 2, w / 2, h / 2, r);
  // A centre on the edge counts as half covered; half a pixel inside gives 1, half a pixel outside
  // 0.
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

void RasterRoundedRect(std::uint32_t* pixels, int w, int h, int pitch, float radius,
                       float outline) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float r = ClampRadius(radius, fw, fh);
  // Capped at half the shorter side, or the inner rectangle's size would turn negative and
  // ClampRadius would get an upper bound below zero.
  const float inset = outline > 0 ? std::min(outline, std::min(fw, fh) / 2) : 0;
  // Pixels farther than this from every edge are fully covered (or, for a ring, empty).
  const float margin = std::max(r, inset) + 1;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const float py = static_cast<float>(y) + 0.5f;
    // Skips the distance maths in the middle: a filled 40 × 40 shape with radius 6 has margin 7,
    // so rows and columns 7 to 32 are written directly.
    const bool innerRow = py > margin && py < fh - margin;
    for (int x = 0; x < w; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      if (innerRow && px > margin && px < fw - margin) {
        row[x] = WhiteWithAlpha(inset > 0 ? 0.0f : 1.0f);
        continue;
      }
      float c = RoundedRectCoverage(px, py, fw, fh, r);
      if (inset > 0) {
        // A ring is the outer shape minus this inset one. Shrinking the radius by the inset keeps
        // both arcs on one centre, so the ring is equally wide round the corners.
        const float inner = RoundedRectCoverage(px - inset, py - inset, fw - 2 * inset,
                                                fh - 2 * inset, std::max(0.0f, r - inset));
        c = std::max(0.0f, c - inner);
      }
      row[x] = WhiteWithAlpha(c);
    }
  }
}

void MaskRoundedRect(std::uint32_t* pixels, int w, int h, int pitch, float radius) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float r = ClampRadius(radius, fw, fh);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const float py = static_cast<float>(y) + 0.5f;
    // Only the corner squares need work.
    if (py > r + 1 && py < fh - r - 1) continue;
    for (int x = 0; x < w; ++x) {
      const float c = RoundedRectCoverage(static_cast<float>(x) + 0.5f, py, fw, fh, r);
      if (c >= 1) continue;
      // Only alpha is scaled, as the colours are not premultiplied: alpha 200 at half coverage
      // becomes 100.
      const auto a = static_cast<float>(row[x] >> 24) * c;
      row[x] = (row[x] & 0xFFFFFFu) | (static_cast<std::uint32_t>(std::lround(a)) << 24);
    }
  }
}

void RasterGlowDot(std::uint32_t* pixels, int size, int pitch) {
  const float half = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Distance is 1 at the rim, where the halo is still about 0.005, enough for alpha 1. The
      // fade starts at 0.85 and brings it to zero there; the core is full up to 0.2 and gone at
      // 0.32.
      const float halo = std::exp(-d * d * 5.0f) * 0.75f;
      const float core = std::clamp((0.32f - d) / 0.12f, 0.0f, 1.0f);
      const float fade = std::clamp((1.0f - d) / 0.15f, 0.0f, 1.0f);
      pixels[static_cast<std::ptrdiff_t>(y) * pitch + x] =
          WhiteWithAlpha(std::max(halo, core) * fade);
    }
  }
}

}  // namespace frontend
