#include "frontend/batch_order.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend {

namespace {
// How far back a call looks for its batch: the list is short, but a frame of a thousand calls
// must not cost a million comparisons.
constexpr std::size_t kLookBack = 96;
// Only a large call is tested for being hidden by the opaque calls after it (a background the
// pattern's tiles cover together): a small one costs less to draw than to test.
constexpr int kHiddenMinArea = 256 * 256;
constexpr std::size_t kMaxCovers = 32;

bool Meet(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool Whole(const SDL_FRect& r) {
  return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) &&
         r.h == std::floor(r.h);
}

// Whether the call sets every pixel of its bounds, whatever lies under it.
bool Opaque(const DrawList::Command& c) {
  if (c.blend != SDL_BLENDMODE_NONE || !Whole(c.dst)) return false;
  if (c.kind == DrawList::Kind::Fill) return true;
  return c.kind == DrawList::Kind::Copy && c.angle == 0;
}

// Whether the opaque calls after `index` together cover all of its pixels.
bool Hidden(const std::vector<DrawList::Command>& commands, std::size_t index, std::size_t count) {
  const SDL_Rect r = commands[index].bounds;
  std::array<SDL_Rect, kMaxCovers> covers{};
  std::size_t n = 0;
  for (std::size_t i = index + 1; i < count; ++i) {
    const DrawList::Command& c = commands[i];
    if (!c.live || !Opaque(c) || !Meet(c.bounds, r)) continue;
    if (n == covers.size()) return false;
    covers[n++] = c.bounds;
  }
  if (n == 0) return false;
  // The edges of the covers cut the rectangle into cells; each cell must lie in one cover.
  std::array<int, 2 * kMaxCovers + 2> xs{}, ys{};
  std::size_t nx = 0, ny = 0;
  xs[nx++] = r.x;
  xs[nx++] = r.x + r.w;
  ys[ny++] = r.y;
  ys[ny++] = r.y + r.h;
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_Rect& c = covers[i];
    for (int x : {c.x, c.x + c.w})
      if (x > r.x && x < r.x + r.w) xs[nx++] = x;
    for (int y : {c.y, c.y + c.h})
      if (y > r.y && y < r.y + r.h) ys[ny++] = y;
  }
  std::sort(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(nx));
  std::sort(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(ny));
  for (std::size_t i = 0; i + 1 < nx; ++i) {
    if (xs[i] == xs[i + 1]) continue;
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      if (ys[j] == ys[j + 1]) continue;
      const SDL_Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      bool covered = false;
      for (std::size_t k = 0; k < n && !covered; ++k)
        covered = Inside(cell, covers[k]);
      if (!covered) return false;
    }
  }
  return true;
}

// A one-to-one opaque call can be made in pieces around a hole.
bool Cuttable(const DrawList::Command& c) {
  if (!Opaque(c)) return false;
  return c.kind == DrawList::Kind::Fill ||
         (c.flip == SDL_FLIP_NONE && static_cast<float>(c.src.w) == c.dst.w &&
          static_cast<float>(c.src.h) == c.dst.h);
}

// The largest part of a large call's pixels that a later opaque call paints over, or empty.
SDL_Rect Hole(const std::vector<DrawList::Command>& commands, std::size_t index,
              std::size_t count) {
  const SDL_Rect r = commands[index].bounds;
  SDL_Rect best{0, 0, 0, 0};
  for (std::size_t i = index + 1; i < count; ++i) {
    const DrawList::Command& c = commands[i];
    if (!c.live || !Opaque(c) || !Meet(c.bounds, r)) continue;
    SDL_Rect hole{};
    SDL_IntersectRect(&c.bounds, &r, &hole);
    if (hole.w * hole.h > best.w * best.h) best = hole;
  }
  if (best.w * best.h < kHiddenMinArea) return {0, 0, 0, 0};
  return best;
}
}  // namespace

int PiecesAround(const SDL_Rect& r, const SDL_Rect& hole, std::array<SDL_Rect, 4>& pieces) {
  int n = 0;
  const int right = r.x + r.w, bottom = r.y + r.h;
  const int holeRight = hole.x + hole.w, holeBottom = hole.y + hole.h;
  const std::array<SDL_Rect, 4> all{{{r.x, r.y, r.w, hole.y - r.y},
                                     {r.x, holeBottom, r.w, bottom - holeBottom},
                                     {r.x, hole.y, hole.x - r.x, hole.h},
                                     {holeRight, hole.y, right - holeRight, hole.h}}};
  for (const SDL_Rect& p : all) {
    if (p.w > 0 && p.h > 0) pieces[static_cast<std::size_t>(n++)] = p;
  }
  return n;
}

bool SameBatch(const DrawList::Command& e, const DrawList::Command& c) {
  if (e.texture != c.texture || e.blend != c.blend) return false;
  // A call the clip does not cut may be made under any clip that holds it.
  return SameRect(e.clip, c.clip) || (c.cut == 0 && Inside(c.bounds, e.clip));
}

void PlanBatches(const std::vector<DrawList::Command>& commands, std::size_t count,
                 BatchPlan& plan) {
  std::vector<std::int32_t>& order = plan.order;
  order.clear();
  plan.holes.assign(count, SDL_Rect{0, 0, 0, 0});
  for (std::size_t i = 0; i < count; ++i) {
    const DrawList::Command& c = commands[i];
    if (!c.live) continue;
    if (c.bounds.w * c.bounds.h >= kHiddenMinArea) {
      if (Hidden(commands, i, count)) continue;
      if (Cuttable(c)) plan.holes[i] = Hole(commands, i, count);
    }
    std::size_t at = order.size();
    const std::size_t stop = order.size() > kLookBack ? order.size() - kLookBack : 0;
    for (std::size_t j = order.size(); j > stop; --j) {
      const DrawList::Command& e = commands[static_cast<std::size_t>(order[j - 1])];
      if (SameBatch(e, c)) {
        at = j;
        break;
      }
      if (Meet(e.bounds, c.bounds)) break;
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::int32_t>(i));
  }
}

}  // namespace frontend
