#include "frontend/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "frontend/batch_order.h"
#include "frontend/software_compositor.h"

namespace frontend {

namespace {
constexpr std::size_t kReserveCommands = 1024;
constexpr std::size_t kReserveVertices = 8192;
// A full-screen colour that hides at least this much of what is below is a panel's dimmer; a
// fainter one (the menu's glow) lets the layer's animations show.
constexpr int kDimmerAlpha = 128;
// Opaque pictures a folded colour may be laid over one by one instead.
constexpr std::size_t kMaxLaidOver = 32;

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return {0, 0, 0, 0};
  return out;
}

bool Empty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return !Empty(a) && !Empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

// The whole pixels a float rectangle touches.
SDL_Rect Cover(const SDL_FRect& r) {
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)),
            y1 = static_cast<int>(std::ceil(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Whole(const SDL_FRect& r) {
  return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) &&
         r.h == std::floor(r.h);
}

// `over` (alpha a) laid on `under`: under × (1 − a) + over × a, per channel.
Uint8 Mix(Uint8 under, Uint8 over, int a) {
  return static_cast<Uint8>((under * (255 - a) + over * a + 127) / 255);
}

SDL_Color MixColor(SDL_Color under, SDL_Color over) {
  return {Mix(under.r, over.r, over.a), Mix(under.g, over.g, over.a), Mix(under.b, over.b, over.a),
          under.a};
}

SDL_Color Dim(SDL_Color c, int a) {
  return {Mix(c.r, 0, a), Mix(c.g, 0, a), Mix(c.b, 0, a), c.a};
}

// Calls that cover at least this many pixels are made only where something of them shows.
constexpr int kLargeArea = 256 * 256;
// The most calls a search for the pieces that show may look at, so a frame of many calls stays
// cheap.
constexpr int kPieceBudget = 2048;

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
}  // namespace

DrawList::DrawList() {
  for (auto* v : {&commands_, &previous_, &atlased_})
    v->reserve(kReserveCommands);
  for (auto* v : {&vertices_, &previousVertices_, &atlasedVertices_, &joinedVertices_})
    v->reserve(kReserveVertices);
  for (auto* v : {&indices_, &previousIndices_, &joinedIndices_})
    v->reserve(kReserveVertices * 3 / 2);
  plan_.order.reserve(kReserveCommands);
  plan_.holes.reserve(kReserveCommands);
}

void DrawList::Begin(SDL_Rect output) {
  output_ = output;
  screen_ = output;
  clip_ = output;
  dimmer_ = -1;
  dimmerOwner_ = keptOwner_ = nullptr;
  keptDimmer_ = {};
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

DrawList::Command& DrawList::Add(Kind kind, SDL_Texture* texture, SDL_BlendMode blend,
                                 SDL_Color color, Ink ink) {
  Command c;
  std::memset(&c, 0, sizeof c);  // padding too, so frames compare byte for byte
  c.kind = kind;
  c.texture = texture;
  c.blend = blend;
  c.color = color;
  c.ink = ink;
  c.clip = clip_;
  c.source = -1;
  c.live = 1;
  c.smooth = texture != nullptr && smooth_ ? 1 : 0;
  commands_.push_back(c);
  return commands_.back();
}

void DrawList::Fill(const SDL_FRect& r, SDL_Color color, const void* owner) {
  const SDL_Rect extent = Cover(r);
  const SDL_Rect bounds = Intersect(extent, clip_);
  if (Empty(bounds) || color.a == 0) return;
  const bool opaque = color.a == 255;
  Command probe;
  std::memset(&probe, 0, sizeof probe);
  probe.kind = Kind::Fill;
  probe.color = color;
  probe.bounds = bounds;
  const bool dimmer = !opaque && color.a >= kDimmerAlpha && Inside(screen_, bounds);
  const bool kept = dimmer && owner != nullptr && owner == keptOwner_ && color.r == keptDimmer_.r &&
                    color.g == keptDimmer_.g && color.b == keptDimmer_.b &&
                    color.a == keptDimmer_.a;
  if (!opaque && Whole(r) && !kept && TryFold(probe, !dimmer)) return;
  if (opaque && Whole(r)) PaintOver(bounds);
  if (dimmer) {
    dimmer_ = static_cast<int>(commands_.size());
    dimmerOwner_ = owner;
  }
  Command& c = Add(Kind::Fill, nullptr, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, color,
                   Ink::Plain);
  c.dst = r;
  c.bounds = bounds;
  c.cut = Inside(extent, clip_) ? 0 : 1;
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                    SDL_Color color, Ink ink, std::int32_t source) {
  CopyEx(texture, src, dst, color, 0, {0, 0}, SDL_FLIP_NONE, ink, source);
}

void DrawList::CopyEx(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                      SDL_Color color, double angle, SDL_FPoint centre, SDL_RendererFlip flip,
                      Ink ink, std::int32_t source) {
  if (texture == nullptr || color.a == 0) return;
  SDL_Rect bounds = Cover(dst);
  if (angle != 0) {
    // The turned rectangle lies within the circle about its pivot through its farthest corner.
    const float px = dst.x + centre.x, py = dst.y + centre.y;
    const float rx = std::max(centre.x, dst.w - centre.x),
                ry = std::max(centre.y, dst.h - centre.y);
    const float r = std::sqrt(rx * rx + ry * ry) + 1;
    bounds = Cover({px - r, py - r, 2 * r, 2 * r});
  }
  const std::int32_t cut = Inside(bounds, clip_) ? 0 : 1;
  bounds = Intersect(bounds, clip_);
  if (Empty(bounds)) return;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &blend);
  // An opaque picture is copied without blending unless it fades or turns (a turned copy has
  // empty corners).
  if (blend == SDL_BLENDMODE_NONE && (color.a < 255 || angle != 0 || flip != SDL_FLIP_NONE)) {
    blend = SDL_BLENDMODE_BLEND;
  }
  Command& c = Add(Kind::Copy, texture, blend, color, ink);
  c.src = src;
  c.dst = dst;
  c.bounds = bounds;
  c.cut = cut;
  c.angle = static_cast<float>(angle);
  c.centre = centre;
  c.flip = flip;
  c.source = source;
}

void DrawList::Geometry(SDL_Texture* texture, int firstVertex, int firstIndex, Ink ink) {
  const int vertexCount = static_cast<int>(vertices_.size()) - firstVertex;
  const int indexCount = static_cast<int>(indices_.size()) - firstIndex;
  if (vertexCount <= 0 || indexCount <= 0) return;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = firstVertex; i < firstVertex + vertexCount; ++i) {
    const SDL_FPoint p = vertices_[static_cast<std::size_t>(i)].position;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  const SDL_Rect extent = Cover({x0, y0, x1 - x0, y1 - y0});
  const SDL_Rect bounds = Intersect(extent, clip_);
  if (Empty(bounds)) {
    vertices_.resize(static_cast<std::size_t>(firstVertex));
    indices_.resize(static_cast<std::size_t>(firstIndex));
    return;
  }
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  if (texture != nullptr) SDL_GetTextureBlendMode(texture, &blend);
  Command& c = Add(Kind::Geometry, texture, blend, {255, 255, 255, 255}, ink);
  c.bounds = bounds;
  c.cut = Inside(extent, clip_) ? 0 : 1;
  c.firstVertex = firstVertex;
  c.vertexCount = vertexCount;
  c.firstIndex = firstIndex;
  c.indexCount = indexCount;
}

void DrawList::PaintOver(const SDL_Rect& r) {
  // What an opaque fill covers entirely will not show.
  for (Command& c : commands_) {
    if (c.live && Inside(c.bounds, r)) c.live = 0;
  }
}

void DrawList::TakeColour(Command& c, SDL_Color over) {
  const bool additive = c.blend == SDL_BLENDMODE_ADD;
  if (c.ink == Ink::Baked) {
    c.overlay = over;
  } else if (c.kind == Kind::Geometry) {
    for (int v = c.firstVertex; v < c.firstVertex + c.vertexCount; ++v) {
      SDL_Color& vc = vertices_[static_cast<std::size_t>(v)].color;
      vc = additive ? Dim(vc, over.a) : MixColor(vc, over);
    }
  } else {
    c.color = additive ? Dim(c.color, over.a) : MixColor(c.color, over);
  }
}

void DrawList::LayOver(const std::size_t* pictures, std::size_t count, SDL_Color over) {
  // From the last back, so the indices still to come stay where they were.
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = pictures[k] + 1;
    const SDL_Rect r = commands_[pictures[k]].bounds;
    Command c;
    std::memset(&c, 0, sizeof c);
    c.kind = Kind::Fill;
    c.blend = SDL_BLENDMODE_BLEND;
    c.color = over;
    c.ink = Ink::Plain;
    c.dst = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
             static_cast<float>(r.h)};
    c.clip = commands_[pictures[k]].clip;
    c.bounds = r;
    c.source = -1;
    c.live = 1;
    commands_.insert(commands_.begin() + static_cast<std::ptrdiff_t>(at), c);
    if (dimmer_ >= static_cast<int>(at)) ++dimmer_;
  }
}

bool DrawList::TryFold(const Command& over, bool layOver) {
  // Everything under the colour must be known: an opaque fill that covers it, and after that
  // only what lies wholly inside it and can take the colour.
  std::size_t base = commands_.size();
  bool floored = false;
  // Opaque pictures whose copy with the colour baked in is not made yet (a moving tile of the
  // menu's pattern whose snapped size just changed): the colour is laid over each of them
  // alone, right after it, which gives the same picture since what follows them takes it.
  // Not a dimmer's: a layer that cannot take it is held under it instead (UnderlayCache).
  std::array<std::size_t, kMaxLaidOver> laidOver{};
  std::size_t laid = 0;
  while (base > 0 && !floored) {
    const Command& c = commands_[--base];
    if (!c.live || !Overlap(c.bounds, over.bounds)) continue;
    if (c.kind == Kind::Fill && c.color.a == 255 && Inside(over.bounds, c.bounds)) {
      // The floor takes the colour whole, so it must not reach past it: a small translucent
      // box over a large background is drawn as it is.
      if (!Inside(c.bounds, over.bounds)) return false;
      floored = true;
      break;
    }
    if (!Inside(c.bounds, over.bounds)) return false;
    const bool foldable =
        c.kind == Kind::Fill ||
        (c.ink == Ink::Mask && (c.blend == SDL_BLENDMODE_BLEND || c.blend == SDL_BLENDMODE_ADD)) ||
        (c.ink == Ink::Baked && c.kind == Kind::Copy && c.overlay.a == 0 &&
         c.blend != SDL_BLENDMODE_ADD && canBake && canBake(c.source, over.color));
    if (foldable) continue;
    const bool opaque =
        c.kind == Kind::Copy && c.blend == SDL_BLENDMODE_NONE && c.angle == 0 && Whole(c.dst);
    if (!layOver || !opaque || laid == laidOver.size()) return false;
    laidOver[laid++] = base;
  }
  if (!floored) return false;
  for (std::size_t i = base; i < commands_.size(); ++i) {
    Command& c = commands_[i];
    if (!c.live || !Overlap(c.bounds, over.bounds)) continue;
    if (std::find(laidOver.begin(), laidOver.begin() + static_cast<std::ptrdiff_t>(laid), i) !=
        laidOver.begin() + static_cast<std::ptrdiff_t>(laid)) {
      continue;
    }
    TakeColour(c, over.color);
  }
  LayOver(laidOver.data(), laid, over.color);
  return true;
}

bool DrawList::SameAsPrevious() const {
  return SameBytes(commands_, previous_) && SameBytes(vertices_, previousVertices_) &&
         SameBytes(indices_, previousIndices_);
}

int DrawList::Dimmer() const {
  if (dimmer_ < 0 || commands_[static_cast<std::size_t>(dimmer_)].live == 0) return -1;
  return dimmer_;
}

void DrawList::ExecuteFirst(SDL_Renderer* renderer, std::size_t count) {
  Make(renderer, std::min(count, commands_.size()));
}

void DrawList::ReplaceBelow(std::size_t index, SDL_Texture* texture) {
  if (index >= commands_.size()) return;
  // Vertices and indices are appended in call order: what the calls below used comes first.
  std::int32_t vertexBase = static_cast<std::int32_t>(vertices_.size());
  std::int32_t indexBase = static_cast<std::int32_t>(indices_.size());
  for (std::size_t i = index; i < commands_.size(); ++i) {
    if (commands_[i].kind == Kind::Geometry) {
      vertexBase = commands_[i].firstVertex;
      indexBase = commands_[i].firstIndex;
      break;
    }
  }
  commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(index));
  vertices_.erase(vertices_.begin(), vertices_.begin() + vertexBase);
  indices_.erase(indices_.begin(), indices_.begin() + indexBase);
  for (Command& c : commands_) {
    if (c.kind != Kind::Geometry) continue;
    c.firstVertex -= vertexBase;
    c.firstIndex -= indexBase;
  }
  Command& c = commands_.front();
  std::memset(&c, 0, sizeof c);
  c.kind = Kind::Copy;
  c.texture = texture;
  c.blend = SDL_BLENDMODE_NONE;
  c.color = {255, 255, 255, 255};
  c.ink = Ink::Plain;
  c.src = output_;
  c.dst = {static_cast<float>(output_.x), static_cast<float>(output_.y),
           static_cast<float>(output_.w), static_cast<float>(output_.h)};
  c.clip = output_;
  c.bounds = output_;
  c.source = -1;
  c.live = 1;
  dimmer_ = 0;
}

void DrawList::Execute(SDL_Renderer* renderer) {
  Make(renderer, commands_.size());
  std::swap(commands_, previous_);
  std::swap(vertices_, previousVertices_);
  std::swap(indices_, previousIndices_);
}

bool DrawList::Replaces(const Command& c) {
  // It sets every pixel of its bounds, whatever was there.
  return c.live && c.blend == SDL_BLENDMODE_NONE && c.angle == 0 && c.flip == SDL_FLIP_NONE &&
         c.kind != Kind::Geometry && Whole(c.dst);
}

bool DrawList::Uncovered(const SDL_Rect& r, std::size_t from, std::size_t count, Pieces& out,
                         int& budget) const {
  for (std::size_t j = from; j < count; ++j) {
    const Command& c = commands_[j];
    if (!Replaces(c) || !Overlap(c.bounds, r)) continue;
    if (--budget < 0) return false;
    // What of `r` lies outside this call: up to four bands, for later calls to cover.
    const SDL_Rect& p = c.bounds;
    const int top = std::max(r.y, p.y), bottom = std::min(r.y + r.h, p.y + p.h);
    const int left = std::max(r.x, p.x), right = std::min(r.x + r.w, p.x + p.w);
    const SDL_Rect bands[4] = {{r.x, r.y, r.w, top - r.y},
                               {r.x, bottom, r.w, r.y + r.h - bottom},
                               {r.x, top, left - r.x, bottom - top},
                               {right, top, r.x + r.w - right, bottom - top}};
    for (const SDL_Rect& band : bands) {
      if (!Empty(band) && !Uncovered(band, j + 1, count, out, budget)) return false;
    }
    return true;
  }
  if (out.count == Pieces::kMost) return false;
  out.rects[out.count++] = r;
  return true;
}

namespace {
// Sets the renderer's clip to `to` unless it is that already.
void ClipTo(SDL_Renderer* renderer, SDL_Rect& current, const SDL_Rect& to) {
  if (SameRect(current, to)) return;
  current = to;
  SDL_RenderSetClipRect(renderer, &current);
}
}  // namespace

void DrawList::Make(SDL_Renderer* renderer, std::size_t count) {
  SDL_RendererInfo info{};
  const bool software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // With SDL's software renderer, fills and plain copies are made straight into its target;
  // what SDL still makes is flushed before our next pixels, so the order holds.
  SDL_Surface* target = software ? SoftwareCompositor::TargetOf(renderer, offscreen_) : nullptr;
  SoftwareCompositor ours(target);
  if (ours.ok()) SDL_RenderFlush(renderer);
  // GPU renderers: in batches. SDL's software renderer: in order, with the compositor.
  if (group_ && !ours.ok()) {
    MakeBatched(renderer, count, software);
  } else {
    bool queued = false;  // SDL holds calls of this frame not yet made
    SDL_Rect clip{-1, -1, -1, -1};
    for (std::size_t i = 0; i < count; ++i) {
      const Command& c = commands_[i];
      if (!c.live) continue;
      const bool plain =
          c.kind == Kind::Fill || (c.kind == Kind::Copy && c.angle == 0 && c.flip == SDL_FLIP_NONE);
      if (ours.ok() && plain) {
        if (queued) SDL_RenderFlush(renderer);
        queued = false;
        if (MakeOurs(ours, i, count)) continue;
      }
      queued = true;
      ClipTo(renderer, clip, c.clip);
      MakeWithSdl(renderer, c, vertices_.data(), software);
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (ours.ok()) SDL_RenderFlush(renderer);
}

void DrawList::MakeBatched(SDL_Renderer* renderer, std::size_t count, bool software) {
  Atlas(renderer, count);
  PlanBatches(atlased_, count, plan_);
  const std::vector<std::int32_t>& order = plan_.order;
  auto hole = [&](std::size_t k) -> const SDL_Rect& {
    return plan_.holes[static_cast<std::size_t>(order[k])];
  };
  SDL_Rect clip{-1, -1, -1, -1};
  for (std::size_t k = 0; k < order.size();) {
    const Command& c = atlased_[static_cast<std::size_t>(order[k])];
    // A call the clip does not cut stays under the clip in force when that holds it.
    if (c.cut || !Inside(c.bounds, clip)) ClipTo(renderer, clip, c.clip);
    if (!Empty(hole(k))) {
      ChooseFilter(renderer, k, k + 1);
      MakeAround(renderer, c, hole(k));
      ++k;
      continue;
    }
    // The calls after it of its batch that need no other clip: one geometry call for all
    // (SDL makes a draw call of each copy).
    std::size_t end = k + 1;
    while (!software && Joinable(c) && end < order.size()) {
      const Command& next = atlased_[static_cast<std::size_t>(order[end])];
      if (!Joinable(next) || !SameBatch(c, next) || !Empty(hole(end))) break;
      if (next.cut ? !SameRect(next.clip, clip) : !Inside(next.bounds, clip)) break;
      ++end;
    }
    ChooseFilter(renderer, k, end);
    if (end - k == 1) {
      MakeWithSdl(renderer, c, atlasedVertices_.data(), software);
    } else {
      MakeJoined(renderer, k, end);
    }
    k = end;
  }
}

bool DrawList::MakeOurs(SoftwareCompositor& ours, std::size_t i, std::size_t count) const {
  const Command& c = commands_[i];
  // A large call that later ones replace in part (a clear under a tiled background, the held
  // layer under a panel's box) is made only where it shows. A copy is cut only when it is not
  // scaled: then the compositor takes every piece or none.
  const bool cuttable = c.kind == Kind::Fill || (static_cast<int>(c.dst.w) == c.src.w &&
                                                 static_cast<int>(c.dst.h) == c.src.h);
  Pieces pieces;
  int budget = kPieceBudget;
  if (cuttable && c.bounds.w * c.bounds.h >= kLargeArea &&
      Uncovered(c.bounds, i + 1, count, pieces, budget) &&
      (pieces.count != 1 || !SameRect(pieces.rects[0], c.bounds))) {
    bool made = true;
    for (int p = 0; p < pieces.count && made; ++p) {
      const SDL_Rect piece = Intersect(c.clip, pieces.rects[p]);
      made = c.kind == Kind::Fill ? ours.Fill(piece, c.dst, c.blend, c.color)
                                  : ours.Copy(piece, c.texture, c.src, c.dst, c.blend, c.color);
    }
    if (made) return true;
  }
  return c.kind == Kind::Fill ? ours.Fill(c.clip, c.dst, c.blend, c.color)
                              : ours.Copy(c.clip, c.texture, c.src, c.dst, c.blend, c.color);
}

void DrawList::Atlas(SDL_Renderer* renderer, std::size_t count) {
  atlas_.BeginFrame(renderer);
  atlased_.assign(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(count));
  atlasedVertices_.assign(vertices_.begin(), vertices_.end());
  for (Command& c : atlased_) {
    if (!c.live || c.texture == nullptr) continue;
    SDL_Vertex* first = atlasedVertices_.data() + c.firstVertex;
    SDL_Vertex* last = first + c.vertexCount;
    // Texture coordinates outside the texture would read its neighbours in a page.
    if (c.kind == Kind::Geometry && std::any_of(first, last, [](const SDL_Vertex& v) {
          return v.tex_coord.x < 0 || v.tex_coord.x > 1 || v.tex_coord.y < 0 || v.tex_coord.y > 1;
        })) {
      continue;
    }
    TextureAtlas::Place place;
    if (!atlas_.Find(c.texture, c.smooth != 0, place)) continue;
    const SDL_Rect& at = place.rect;
    if (c.kind == Kind::Copy) {
      // SDL copies the part of the asked source inside the texture, to the whole destination.
      SDL_Rect src = Intersect(c.src, {0, 0, at.w, at.h});
      if (Empty(src)) continue;
      c.src = {src.x + at.x, src.y + at.y, src.w, src.h};
    } else {
      const auto pageW = static_cast<float>(place.pageWidth);
      const auto pageH = static_cast<float>(place.pageHeight);
      for (SDL_Vertex* v = first; v != last; ++v) {
        v->tex_coord.x =
            (static_cast<float>(at.x) + v->tex_coord.x * static_cast<float>(at.w)) / pageW;
        v->tex_coord.y =
            (static_cast<float>(at.y) + v->tex_coord.y * static_cast<float>(at.h)) / pageH;
      }
    }
    c.texture = place.page;  // a smooth texture's page filters linearly too
  }
  atlas_.CopyNew(renderer);
}

void DrawList::MakeWithSdl(SDL_Renderer* renderer, const Command& c, const SDL_Vertex* vertices,
                           bool software) const {
  switch (c.kind) {
    case Kind::Fill:
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer, &c.dst);
      break;
    case Kind::Copy: {
      SDL_Color mod = c.color;
      if (software && c.blend != SDL_BLENDMODE_NONE) {
        // SDL's software renderer maps a texture to its target anew, allocating, whenever its
        // colour mod switches between none and some, as when one tile is drawn white and tinted
        // in a frame. Blended copies SDL makes there always carry one, white at most 1/255 off.
        // (Alpha is left exact: an opaque copy a step lighter shows on every pixel.)
        if ((mod.r & mod.g & mod.b) == 255) mod.b = 254;
      }
      SDL_SetTextureBlendMode(c.texture, c.blend);
      SDL_SetTextureColorMod(c.texture, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(c.texture, mod.a);
      if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
      } else {
        SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.angle, &c.centre,
                          static_cast<SDL_RendererFlip>(c.flip));
      }
      break;
    }
    case Kind::Geometry:
      if (c.texture != nullptr) {
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      }
      SDL_RenderGeometry(renderer, c.texture, vertices + c.firstVertex, c.vertexCount,
                         indices_.data() + c.firstIndex, c.indexCount);
      break;
  }
}

void DrawList::ChooseFilter(SDL_Renderer* renderer, std::size_t from, std::size_t to) const {
  const Command& head = atlased_[static_cast<std::size_t>(plan_.order[from])];
  if (!head.smooth || head.texture == nullptr) return;
  int w = 0, h = 0;
  SDL_QueryTexture(head.texture, nullptr, nullptr, &w, &h);
  bool texelForPixel = true;
  for (std::size_t k = from; k < to && texelForPixel; ++k) {
    const Command& c = atlased_[static_cast<std::size_t>(plan_.order[k])];
    const SDL_Rect src = Intersect(c.src, {0, 0, w, h});
    texelForPixel = c.kind == Kind::Copy && c.angle == 0 && c.flip == SDL_FLIP_NONE &&
                    Whole(c.dst) && static_cast<float>(src.w) == c.dst.w &&
                    static_cast<float>(src.h) == c.dst.h;
  }
  const SDL_ScaleMode wanted = texelForPixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode now = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(head.texture, &now);
  if (now == wanted) return;
  // SDL sets a texture's filter at once, not in order with the calls it holds; and its OpenGL
  // renderer binds the texture to set it without noting so, which is right only when the next
  // call draws that texture (it does: the caller makes it next).
  SDL_RenderFlush(renderer);
  SDL_SetTextureScaleMode(head.texture, wanted);
}

bool DrawList::Joinable(const Command& c) {
  return c.kind != Kind::Copy || (c.angle == 0 && c.flip == SDL_FLIP_NONE);
}

void DrawList::MakeJoined(SDL_Renderer* renderer, std::size_t from, std::size_t to) {
  const Command& head = atlased_[static_cast<std::size_t>(plan_.order[from])];
  int textureW = 1, textureH = 1;
  if (head.texture != nullptr)
    SDL_QueryTexture(head.texture, nullptr, nullptr, &textureW, &textureH);
  const auto tw = static_cast<float>(textureW), th = static_cast<float>(textureH);
  joinedVertices_.clear();
  joinedIndices_.clear();
  for (std::size_t k = from; k < to; ++k) {
    const Command& c = atlased_[static_cast<std::size_t>(plan_.order[k])];
    const int base = static_cast<int>(joinedVertices_.size());
    if (c.kind == Kind::Geometry) {
      const auto first = atlasedVertices_.begin() + c.firstVertex;
      joinedVertices_.insert(joinedVertices_.end(), first, first + c.vertexCount);
      for (int i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
        joinedIndices_.push_back(base + indices_[static_cast<std::size_t>(i)]);
      continue;
    }
    // The quad SDL makes of a copy or a fill: corners clockwise from the top left, the same
    // texture coordinates, the colour and alpha mod as the vertices' colour.
    SDL_FPoint uv0{0, 0}, uv1{0, 0};
    if (c.kind == Kind::Copy) {
      const SDL_Rect src = Intersect(c.src, {0, 0, textureW, textureH});
      if (Empty(src)) continue;
      uv0 = {static_cast<float>(src.x) / tw, static_cast<float>(src.y) / th};
      uv1 = {static_cast<float>(src.x + src.w) / tw, static_cast<float>(src.y + src.h) / th};
    }
    const float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
    joinedVertices_.push_back({{x0, y0}, c.color, {uv0.x, uv0.y}});
    joinedVertices_.push_back({{x1, y0}, c.color, {uv1.x, uv0.y}});
    joinedVertices_.push_back({{x1, y1}, c.color, {uv1.x, uv1.y}});
    joinedVertices_.push_back({{x0, y1}, c.color, {uv0.x, uv1.y}});
    for (int i : {0, 1, 2, 0, 2, 3})
      joinedIndices_.push_back(base + i);
  }
  if (head.texture != nullptr) {
    SDL_SetTextureBlendMode(head.texture, head.blend);
    SDL_SetTextureColorMod(head.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(head.texture, 255);
  } else {
    SDL_SetRenderDrawBlendMode(renderer, head.blend);
  }
  SDL_RenderGeometry(renderer, head.texture, joinedVertices_.data(),
                     static_cast<int>(joinedVertices_.size()), joinedIndices_.data(),
                     static_cast<int>(joinedIndices_.size()));
}

void DrawList::MakeAround(SDL_Renderer* renderer, const Command& c, const SDL_Rect& hole) const {
  std::array<SDL_Rect, 4> pieces{};
  const int n = PiecesAround(c.bounds, hole, pieces);
  if (c.kind == Kind::Fill) {
    SDL_SetRenderDrawBlendMode(renderer, c.blend);
    SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
  } else {
    SDL_SetTextureBlendMode(c.texture, c.blend);
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
  }
  for (int i = 0; i < n; ++i) {
    const SDL_Rect& p = pieces[static_cast<std::size_t>(i)];
    const SDL_FRect d{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w),
                      static_cast<float>(p.h)};
    if (c.kind == Kind::Fill) {
      SDL_RenderFillRectF(renderer, &d);
    } else {
      // One to one: the piece's texels are its pixels' own.
      const SDL_Rect src{c.src.x + p.x - static_cast<int>(c.dst.x),
                         c.src.y + p.y - static_cast<int>(c.dst.y), p.w, p.h};
      SDL_RenderCopyF(renderer, c.texture, &src, &d);
    }
  }
}

}  // namespace frontend
