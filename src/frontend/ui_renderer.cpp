#include "frontend/ui_renderer.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/translator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "frontend/software_compositor.h"

namespace frontend {

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {
constexpr std::uint64_t kTrimEvery = 120;   // frames
constexpr std::uint64_t kKeepUnused = 300;  // frames a texture survives without being drawn
// Glyphs are small and cost a raster (allocating) to make: a menu whose labels come and go, or a
// panel shown again within half a minute, finds them still there.
constexpr std::uint64_t kKeepGlyphs = 3000;
constexpr float kParticleGlow = 2.2f;  // the glow's size over the particle's own
constexpr int kTileSpan = 128;         // pixels of straight edge in a nine-slice tile
// While a shape's size changes, its tiles (one per stepped radius) are small enough to keep.
constexpr int kPopTileSpan = 16;
constexpr std::string_view kLightAngle = "_LightAngle";  // text material property, radians

Color Mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

SDL_Rect Snap(const Rect& r) {
  const long x0 = std::lround(r.x), y0 = std::lround(r.y);
  const long x1 = std::lround(r.x + r.w), y1 = std::lround(r.y + r.h);
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0)};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return {a.x, a.y, 0, 0};
  return out;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

int SortingOrder(const engine::GameObject& root) {
  const auto* canvas = root.GetComponent<engine::Canvas>();
  return canvas ? canvas->sortingOrder : 0;
}

}  // namespace

namespace {
// Textures and rasters of a few hundred kilobytes come and go as screens change. glibc would
// raise its mmap threshold after the first such buffer is freed and keep the later ones in the
// heap, where freed memory stays resident; a fixed threshold maps each one and unmaps it when
// it is freed.
bool FixMmapThreshold() {
  return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
}
}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts)
    : renderer_(renderer),
      fonts_(std::move(fonts)),
      glyphs_(renderer, *fonts_),
      sprites_(renderer),
      shapes_(renderer),
      underlay_(renderer) {
  SDL_RendererInfo info{};
  software_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  GroupBatches(true);
  // The caches' textures filter linearly on a GPU (SetScaleFilter).
  list_.SmoothTextures(!software_);
  roots_.reserve(64);
  tints_.reserve(128);
  angles_.reserve(256);
  bakeSources_.reserve(256);
  bakesNow_.reserve(256);
  bakesBefore_.reserve(256);
  static const bool fixed = FixMmapThreshold();
  (void)fixed;
  list_.canBake = [this](std::int32_t source, SDL_Color overlay) {
    return CanBake(source, overlay);
  };
}

bool UiRenderer::CanBake(std::int32_t source, SDL_Color overlay) {
  if (source < 0 || static_cast<std::size_t>(source) >= bakeSources_.size()) return false;
  const BakeSource& b = bakeSources_[static_cast<std::size_t>(source)];
  auto pack = [](SDL_Color c) {
    return (static_cast<std::uint64_t>(c.a) << 24) | (static_cast<std::uint64_t>(c.r) << 16) |
           (static_cast<std::uint64_t>(c.g) << 8) | c.b;
  };
  std::uint64_t key = std::hash<const void*>()(b.sprite);
  for (std::uint64_t v :
       {static_cast<std::uint64_t>(b.width), static_cast<std::uint64_t>(b.height),
        static_cast<std::uint64_t>(std::lround(b.radius * 4)), pack(b.tint), pack(overlay)}) {
    key = HashCombine(key, v);
  }
  if (bakesNow_.size() < bakesNow_.capacity()) bakesNow_.push_back(key);
  return std::find(bakesBefore_.begin(), bakesBefore_.end(), key) != bakesBefore_.end();
}

UiRenderer::DrawTarget UiRenderer::SpriteTarget(const engine::Sprite& sprite, int w, int h,
                                                float radius, Color tint) {
  const auto* e = sprites_.Get(sprite, w, h, radius, frame_);
  if (e == nullptr) return {};
  DrawTarget t{e->texture.get(), e->width, e->height, DrawList::Ink::Baked, -1};
  if (bakeSources_.size() < bakeSources_.capacity()) {
    t.source = static_cast<std::int32_t>(bakeSources_.size());
    SDL_Color c = ToSdl(tint);
    bakeSources_.push_back({&sprite, w, h, radius, c});
  } else {
    t.ink = DrawList::Ink::Plain;
  }
  return t;
}

void UiRenderer::ResolveBakes() {
  for (DrawList::Command& c : list_.commands()) {
    if (!c.live || c.overlay.a == 0 || c.source < 0) continue;
    const BakeSource& b = bakeSources_[static_cast<std::size_t>(c.source)];
    const auto* e =
        sprites_.GetBaked(*b.sprite, b.width, b.height, b.radius, c.color, c.overlay, frame_);
    if (e == nullptr) continue;
    c.texture = e->texture.get();
    c.color = {255, 255, 255, c.color.a};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(c.texture, &blend);
    if (blend == SDL_BLENDMODE_NONE && c.blend != SDL_BLENDMODE_NONE) blend = c.blend;
    c.blend = blend;
  }
}

Vec2 UiRenderer::ToOutput(Vec2 canvas) const {
  return {origin_.x + canvas.x * unit_, origin_.y - canvas.y * unit_};
}

bool UiRenderer::Visible(const SDL_Rect& r) const {
  return r.w > 0 && r.h > 0 && r.x < clip_.x + clip_.w && r.x + r.w > clip_.x &&
         r.y < clip_.y + clip_.h && r.y + r.h > clip_.y;
}

void UiRenderer::Draw(engine::Engine& engine, const View& view, bool redraw) {
  engine_ = &engine;
  view_ = view;
  ++frame_;
  stats_ = {};
  const engine::Screen& screen = engine.screen();
  unit_ = screen.PixelsPerUnit() * view.scale;
  const Vec2 canvas = screen.CanvasSize();
  origin_ = view.offset + Vec2{canvas.x / 2 * unit_, canvas.y / 2 * unit_};
  bakeSources_.clear();
  std::swap(bakesNow_, bakesBefore_);
  bakesNow_.clear();
  const std::size_t madeBefore = glyphs_.made() + sprites_.made() + shapes_.made();

  const SDL_Rect output{0, 0, view.outputWidth, view.outputHeight};
  list_.Begin(output);
  // The clear; an opaque background that covers the output replaces it.
  list_.Fill({0, 0, static_cast<float>(output.w), static_cast<float>(output.h)}, {0, 0, 0, 255});
  const SDL_Rect area =
      Snap({view.offset.x, view.offset.y, static_cast<float>(screen.width) * view.scale,
            static_cast<float>(screen.height) * view.scale});
  clip_ = area;
  list_.SetClip(clip_);
  list_.SetScreen(area);
  underlay_.Prepare(list_);

  // A selectable tints its target graphic, wherever that sits in the tree.
  tints_.clear();
  engine.world().ForEachComponent([this](engine::Component& c) {
    const auto* s = dynamic_cast<const engine::Selectable*>(&c);
    if (s != nullptr && s->targetGraphic != nullptr && s->isActiveAndEnabled()) {
      tints_.emplace_back(s->targetGraphic, s->currentTint());
    } else if (auto* text = dynamic_cast<engine::Text*>(&c)) {
      expected_.Note(*text);
    }
  });
  // SDL's software blitters, when they make the glyph copies, want scaled and one-to-one copies
  // from separate textures; our compositor does not.
  const bool sdlCopiesGlyphs =
      software_ && SoftwareCompositor::TargetOf(renderer_, list_.offscreenSurface()) == nullptr;
  glyphs_.KeepCopyKindsApart(sdlCopiesGlyphs);
  expected_.Prepare(glyphs_, unit_, engine.translator(), sdlCopiesGlyphs, frame_);

  // Roots in sorting order, equal orders in creation order. An insertion sort: there are few
  // roots, and unlike std::stable_sort it needs no buffer, so the frame allocates nothing.
  const auto& roots = engine.world().roots();
  roots_.assign(roots.begin(), roots.end());
  for (std::size_t i = 1; i < roots_.size(); ++i) {
    engine::GameObject* root = roots_[i];
    const int order = SortingOrder(*root);
    std::size_t j = i;
    for (; j > 0 && SortingOrder(*roots_[j - 1]) > order; --j)
      roots_[j] = roots_[j - 1];
    roots_[j] = root;
  }
  for (engine::GameObject* root : roots_)
    Visit(*root, 1, area);
  ResolveBakes();
  underlay_.Apply(list_, output);

  // A texture made this frame may sit where a dropped one was: the frame is drawn.
  const bool texturesChanged = glyphs_.made() + sprites_.made() + shapes_.made() != madeBefore;
  drew_ = redraw || texturesChanged || !list_.SameAsPrevious();
  if (drew_) list_.Execute(renderer_);
  glyphs_.EndFrame();

  if (frame_ % kTrimEvery == 0) {
    glyphs_.Trim(frame_, kKeepGlyphs);
    sprites_.Trim(frame_, kKeepUnused);
    shapes_.Trim(frame_, kKeepUnused, kKeepGlyphs);
    sizes_.Trim(frame_, kKeepUnused);
    fonts_->Trim(4096);
  }
}

Color UiRenderer::TintOf(const engine::Graphic& graphic) const {
  for (const auto& [g, tint] : tints_) {
    if (g == &graphic) return tint;
  }
  return Color::White();
}

UiRenderer::Placement UiRenderer::Place(const engine::GameObject& object) const {
  const engine::RectTransform& t = object.transform();
  const Rect world = t.worldRect();
  Placement at;
  at.rect = {origin_.x + world.x * unit_, origin_.y - (world.y + world.h) * unit_, world.w * unit_,
             world.h * unit_};
  at.pivot = ToOutput(t.position().xy());
  at.scale = t.lossyScale();
  at.unitPixels = unit_ * std::min(std::abs(at.scale.x), std::abs(at.scale.y));
  at.angle = -static_cast<double>(t.localEulerAngles.z);
  int flip = SDL_FLIP_NONE;
  if (at.scale.x < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (at.scale.y < 0) flip |= SDL_FLIP_VERTICAL;
  at.flip = static_cast<SDL_RendererFlip>(flip);
  return at;
}

void UiRenderer::Visit(engine::GameObject& object, float alpha, SDL_Rect clip) {
  if (!object.activeInHierarchy()) return;
  if (const auto* group = object.GetComponent<engine::CanvasGroup>()) alpha *= group->alpha;
  if (alpha <= 0.001f) return;

  bool placed = false;
  Placement at;
  auto place = [&]() -> const Placement& {
    if (!placed) at = Place(object);
    placed = true;
    return at;
  };
  bool masked = false;
  for (const auto& component : object.components()) {
    engine::Component* c = component.get();
    if (!c->enabled()) continue;
    if (dynamic_cast<engine::RectMask*>(c) != nullptr) masked = true;
    if (auto* image = dynamic_cast<engine::Image*>(c)) {
      DrawImage(*image, place(), alpha);
    } else if (auto* raw = dynamic_cast<engine::RawImage*>(c)) {
      DrawRawImage(*raw, place(), alpha);
    } else if (auto* text = dynamic_cast<engine::Text*>(c)) {
      DrawText(*text, place(), alpha);
    } else if (auto* particles = dynamic_cast<engine::ParticleSystem*>(c)) {
      DrawParticles(*particles, alpha);
    }
  }
  if (object.children().empty()) return;

  const SDL_Rect outer = clip;
  if (masked) {
    clip = Intersect(clip, Snap(place().rect));
    if (clip.w <= 0 || clip.h <= 0) return;
    clip_ = clip;
    list_.SetClip(clip_);
  }
  for (engine::GameObject* child : object.children())
    Visit(*child, alpha, clip);
  if (!SameRect(clip, outer)) {
    clip_ = outer;
    list_.SetClip(clip_);
  }
}

std::pair<int, int> UiRenderer::RasterSize(const void* owner, int w, int h) {
  const float key = static_cast<float>(w) * 8192.0f + static_cast<float>(h);
  if (!sizes_.Animating(owner, key, frame_)) return {w, h};
  const float m = static_cast<float>(std::max(w, h));
  const float s = SizeTracker::Step(m) / m;
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * s)));
  // A square one pixel off from frame to frame (a circle popping in, snapped) keeps one raster
  // a step, not one per aspect.
  if (std::abs(w - h) <= 1) {
    const int side = static_cast<int>(SizeTracker::Step(m));
    return {side, side};
  }
  return {sw, std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * s)))};
}

void UiRenderer::DrawImage(const engine::Image& image, const Placement& at, float alpha) {
  Color color = Mul(image.color, TintOf(image));
  color.a *= alpha;
  Rect r = at.rect;
  if (image.sprite != nullptr && image.preserveAspect && image.sprite->size.y > 0 && r.h > 0) {
    const float aspect = image.sprite->size.x / image.sprite->size.y;
    if (r.w / r.h > aspect) {
      const float w = r.h * aspect;
      r = {r.x + (r.w - w) / 2, r.y, w, r.h};
    } else {
      const float h = r.w / aspect;
      r = {r.x, r.y + (r.h - h) / 2, r.w, h};
    }
  }
  const SDL_Rect box = Snap(r);
  if (box.w <= 0 || box.h <= 0 || (at.angle == 0 && !Visible(box))) return;
  const bool emptyFill = image.type == engine::ImageType::Filled && image.fillAmount <= 0;
  const float radius = image.cornerRadius * at.unitPixels;
  const float outline = image.outlineWidth * at.unitPixels;
  const bool drawFace = color.a > 0.001f && !emptyFill;
  const bool drawOutline = outline > 0 && image.outlineColor.a * alpha > 0.001f;
  if (!drawFace && !drawOutline) return;
  ++stats_.images;
  const auto [rw, rh] = RasterSize(&image, box.w, box.h);
  if (drawFace) {
    if (image.sprite != nullptr) {
      const float s = static_cast<float>(rw) / static_cast<float>(box.w);
      const DrawTarget t = SpriteTarget(*image.sprite, rw, rh, radius * s, color);
      if (t.texture != nullptr) {
        Blit(t, {0, 0, static_cast<float>(t.width), static_cast<float>(t.height)}, box, color, at,
             &image);
      }
    } else {
      DrawShape(&image, box, radius, 0, color, at, &image);
    }
  }
  if (drawOutline) {
    Color oc = image.outlineColor;
    oc.a *= alpha;
    DrawShape(&image, box, radius, outline, oc, at, nullptr);
  }
}

void UiRenderer::DrawRawImage(const engine::RawImage& image, const Placement& at, float alpha) {
  if (image.texture == nullptr) return;
  Color color = Mul(image.color, TintOf(image));
  color.a *= alpha;
  const SDL_Rect box = Snap(at.rect);
  if (color.a <= 0.001f || box.w <= 0 || box.h <= 0) return;
  if (at.angle == 0 && !Visible(box)) return;
  const Rect uv = image.uvRect;
  if (uv.w <= 0 || uv.h <= 0) return;
  ++stats_.images;
  // The whole picture is rasterised so that the uv window of it fills the box one to one.
  const auto [rw, rh] = RasterSize(&image, box.w, box.h);
  const int fullW = std::max(1, static_cast<int>(std::lround(static_cast<float>(rw) / uv.w)));
  const int fullH = std::max(1, static_cast<int>(std::lround(static_cast<float>(rh) / uv.h)));
  const bool whole = uv.x == 0 && uv.y == 0 && uv.w == 1 && uv.h == 1;
  const float radius = whole ? image.cornerRadius * at.unitPixels * static_cast<float>(rw) /
                                   static_cast<float>(box.w)
                             : 0;
  const DrawTarget t = SpriteTarget(*image.texture, fullW, fullH, radius, color);
  if (t.texture == nullptr) return;
  const float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
  // uv y counts from the bottom of the picture.
  const SDL_FRect src{uv.x * tw, (1 - uv.y - uv.h) * th, uv.w * tw, uv.h * th};
  Blit(t, src, box, color, at, nullptr);
}

void UiRenderer::DrawShape(const void* owner, const SDL_Rect& box, float radius, float outline,
                           Color color, const Placement& at, const engine::Image* fill) {
  const bool filled = fill != nullptr && fill->type == engine::ImageType::Filled;
  if (radius < 0.5f && outline <= 0 && at.angle == 0) {
    if (filled && fill->fillMethod == engine::FillMethod::Radial360) {
      BlitRadial({}, {}, box, color, std::clamp(fill->fillAmount, 0.0f, 1.0f), fill->fillClockwise);
      return;
    }
    SDL_Rect r = box;
    if (filled) {
      const float amount = std::clamp(fill->fillAmount, 0.0f, 1.0f);
      if (fill->fillMethod == engine::FillMethod::Horizontal) {
        r.w = static_cast<int>(std::lround(static_cast<float>(box.w) * amount));
        if (!fill->fillClockwise) r.x = box.x + box.w - r.w;
      } else {
        r.h = static_cast<int>(std::lround(static_cast<float>(box.h) * amount));
        r.y = fill->fillClockwise ? box.y + box.h - r.h : box.y;
      }
    }
    FillRect(r, color, owner);
    return;
  }
  const auto [rw, rh] = RasterSize(owner, box.w, box.h);
  // While its size changes (a pop-in) the corners come from stepped radii, so the animation
  // uses a few tiles instead of a mask per frame or per step.
  const bool resting = rw == box.w && rh == box.h;
  if (!resting) {
    if (radius >= 0.5f) radius = SizeTracker::Step(radius);
    if (outline > 0) outline = SizeTracker::Step(outline);
  }
  const int band = static_cast<int>(std::ceil(std::max(radius, outline))) + 1;
  const bool upright = at.angle == 0 && at.flip == SDL_FLIP_NONE && !filled;
  if (upright && box.w > 2 * band && box.h <= 2 * band) {
    DrawStrip(box, band, radius, outline, color, resting);
    return;
  }
  const bool simple = upright && box.w > 2 * band && box.h > 2 * band;
  if (!simple) {
    const float s = static_cast<float>(rw) / static_cast<float>(box.w);
    if (!resting && outline <= 0 && !filled && rw == rh &&
        radius * s >= static_cast<float>(rw) / 2) {
      shapes_.PrepareCircles(rw, frame_);
    }
    const auto* e = shapes_.Get(rw, rh, radius * s, outline * s, frame_);
    if (e == nullptr) return;
    Blit({e->texture.get(), e->width, e->height},
         {0, 0, static_cast<float>(e->width), static_cast<float>(e->height)}, box, color, at, fill);
    return;
  }
  // At rest and upright, a shape is drawn from a nine-slice tile: its corners as they are, its
  // edges repeated along the panel's edges, and the middle filled (or, for an outline, left
  // alone). Coverage near an edge depends only on the distance to it, so this is the full-size
  // raster's picture from a tile a few hundred pixels across, whatever the panel's size. Every
  // piece is copied one to one: SDL's software renderer scales a blended copy through a
  // temporary surface.
  const int b = band, span = resting ? kTileSpan : kPopTileSpan;
  const auto* e = shapes_.Get(2 * b + span, 2 * b + span, radius, outline, frame_);
  if (e == nullptr) return;
  SDL_Texture* texture = e->texture.get();
  const SDL_Color c = ToSdl(color);
  auto piece = [&](int sx, int sy, int x, int y, int w, int h) {
    CopyMaskPiece(texture, {sx, sy, w, h}, {box.x + x, box.y + y, w, h}, c);
  };
  const int w = box.w, h = box.h, far = b + span;  // far: where the tile's far side starts
  piece(0, 0, 0, 0, b, b);
  piece(far, 0, w - b, 0, b, b);
  piece(0, far, 0, h - b, b, b);
  piece(far, far, w - b, h - b, b, b);
  for (int x = b; x < w - b; x += span) {
    const int n = std::min(span, w - b - x);
    piece(b, 0, x, 0, n, b);
    piece(b, far, x, h - b, n, b);
  }
  for (int y = b; y < h - b; y += span) {
    const int n = std::min(span, h - b - y);
    piece(0, b, 0, y, b, n);
    piece(far, b, w - b, y, b, n);
  }
  // SDL's software renderer fills a rectangle faster than it copies a tinted texture.
  if (outline <= 0) FillRect({box.x + b, box.y + b, w - 2 * b, h - 2 * b}, color, owner);
}

void UiRenderer::DrawStrip(const SDL_Rect& box, int band, float radius, float outline, Color color,
                           bool resting) {
  // A shape too low for a nine-slice tile (a slider's bar) is a three-slice of one tile of its
  // height: its ends copied, its middle columns repeated. Every column between the ends is the
  // same, so a bar whose width changes as it fills uses one tile, not a mask per width.
  const int b = band, span = resting ? kTileSpan : kPopTileSpan;
  const auto* e = shapes_.Get(2 * b + span, box.h, radius, outline, frame_);
  if (e == nullptr) return;
  SDL_Texture* texture = e->texture.get();
  const SDL_Color c = ToSdl(color);
  auto piece = [&](int sx, int x, int w) {
    CopyMaskPiece(texture, {sx, 0, w, box.h}, {box.x + x, box.y, w, box.h}, c);
  };
  const int w = box.w, far = b + span;
  piece(0, 0, b);
  piece(far, w - b, b);
  if (!software_) {
    // A GPU stretches one of the identical middle columns exactly, in one call.
    CopyMaskPiece(texture, {b, 0, 1, box.h}, {box.x + b, box.y, w - 2 * b, box.h}, c);
    return;
  }
  for (int x = b; x < w - b; x += span)
    piece(b, x, std::min(span, w - b - x));
}

void UiRenderer::CopyMaskPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                               SDL_Color color) {
  list_.Copy(texture, src,
             {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
              static_cast<float>(dst.h)},
             color, DrawList::Ink::Mask);
}

void UiRenderer::FillRect(const SDL_Rect& r, Color color, const void* owner) {
  // Opaque fills skip blending: the common full-screen background costs a memset.
  list_.Fill({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
              static_cast<float>(r.h)},
             ToSdl(color), owner);
}

void UiRenderer::Blit(const DrawTarget& tex, const SDL_FRect& src, const SDL_Rect& box, Color color,
                      const Placement& at, const engine::Image* fill) {
  if (tex.texture == nullptr) return;
  SDL_FRect s = src;
  SDL_FRect d{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
              static_cast<float>(box.h)};
  if (fill != nullptr && fill->type == engine::ImageType::Filled) {
    const float amount = std::clamp(fill->fillAmount, 0.0f, 1.0f);
    switch (fill->fillMethod) {
      case engine::FillMethod::Horizontal:
        // Clockwise fills grow from the left; the other way from the right.
        if (!fill->fillClockwise) {
          s.x += s.w * (1 - amount);
          d.x += d.w * (1 - amount);
        }
        s.w *= amount;
        d.w = std::round(d.w * amount);
        break;
      case engine::FillMethod::Vertical:
        if (fill->fillClockwise) {
          s.y += s.h * (1 - amount);
          d.y += std::round(d.h * (1 - amount));
        }
        s.h *= amount;
        d.h = std::round(d.h * amount);
        break;
      case engine::FillMethod::Radial360:
        BlitRadial(tex, src, box, color, amount, fill->fillClockwise);
        return;
    }
    if (d.w <= 0 || d.h <= 0) return;
  }
  const SDL_Rect srcRect{static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)),
                         std::max(1, static_cast<int>(std::lround(s.w))),
                         std::max(1, static_cast<int>(std::lround(s.h)))};
  const SDL_FPoint centre{at.pivot.x - d.x, at.pivot.y - d.y};
  list_.CopyEx(tex.texture, srcRect, d, ToSdl(color), at.angle, centre, at.flip, tex.ink,
               tex.source);
}

void UiRenderer::BlitRadial(const DrawTarget& tex, const SDL_FRect& src, const SDL_Rect& box,
                            Color color, float amount, bool clockwise) {
  if (amount <= 0) return;
  const float cx = static_cast<float>(box.x) + static_cast<float>(box.w) / 2;
  const float cy = static_cast<float>(box.y) + static_cast<float>(box.h) / 2;
  const float hw = static_cast<float>(box.w) / 2, hh = static_cast<float>(box.h) / 2;
  // Angles in screen space (y down), from twelve o'clock; the corners are sampled exactly.
  const float sweep = amount * 2 * engine::kPi;
  const float dir = clockwise ? 1.0f : -1.0f;
  angles_.clear();
  constexpr int kSteps = 96;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = sweep * static_cast<float>(i) / kSteps;
    angles_.push_back(a);
  }
  const float corner = std::atan2(hw, hh);
  for (float c : {corner, engine::kPi - corner, engine::kPi + corner, 2 * engine::kPi - corner}) {
    if (c < sweep) angles_.push_back(c);
  }
  std::sort(angles_.begin(), angles_.end());

  const SDL_Color c = ToSdl(color);
  const float tw = tex.texture ? static_cast<float>(tex.width) : 1;
  const float th = tex.texture ? static_cast<float>(tex.height) : 1;
  std::vector<SDL_Vertex>& vertices = list_.vertices();
  std::vector<int>& indices = list_.indices();
  auto vertex = [&](float x, float y) {
    const float u =
        (src.x + (x - static_cast<float>(box.x)) / static_cast<float>(box.w) * src.w) / tw;
    const float v =
        (src.y + (y - static_cast<float>(box.y)) / static_cast<float>(box.h) * src.h) / th;
    vertices.push_back({{x, y}, c, {u, v}});
  };
  const int firstVertex = static_cast<int>(vertices.size());
  const int firstIndex = static_cast<int>(indices.size());
  vertex(cx, cy);
  for (float a : angles_) {
    const float dx = std::sin(a) * dir, dy = -std::cos(a);
    const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                             std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
    vertex(cx + dx * t, cy + dy * t);
  }
  const int count = static_cast<int>(vertices.size()) - firstVertex;
  for (int i = 1; i + 1 < count; ++i) {
    indices.insert(indices.end(), {0, i, i + 1});
  }
  list_.Geometry(tex.texture, firstVertex, firstIndex,
                 tex.ink == DrawList::Ink::Mask ? DrawList::Ink::Mask : DrawList::Ink::Plain);
}

UiRenderer::LabelStyle UiRenderer::StyleOf(engine::Text& text, const Placement& at) {
  LabelStyle s;
  const engine::TextMetrics& metrics = engine_->textMetrics();
  const float fontSize = text.fontSize();
  s.descent = metrics.Descent(fontSize);
  s.cellHeight = metrics.Ascent(fontSize) + s.descent;
  s.sx = std::abs(at.scale.x);
  s.sy = std::abs(at.scale.y);
  s.basePixels = fontSize * unit_ * s.sy;
  if (s.basePixels < 1 || s.cellHeight <= 0 || s.sx <= 0) return s;
  s.drawable = true;
  s.tint = TintOf(text);
  s.pivot = text.transform().position().xy();
  s.animating = sizes_.Animating(&text, s.basePixels, frame_);
  // A label told the texts it may show is drawn from its glyphs at its size at rest, made
  // ahead (ExpectedGlyphs), and scaled while it animates.
  s.heldPixels = text.expected().sources.empty() ? 0 : std::round(fontSize * unit_);
  const float outlineScale = s.heldPixels > 0 ? 1 : s.sy;
  const float outlinePixels =
      text.outlineColor.a > 0 ? text.outlineWidth * unit_ * outlineScale : 0;
  s.outline = outlinePixels >= 0.5f ? static_cast<int>(std::lround(outlinePixels)) : 0;
  // A material's light angle (radians) sweeps a soft band of light across the label.
  s.lightAngle = text.material != nullptr ? text.material->GetFloat(kLightAngle, std::nanf(""))
                                          : std::nanf("");
  s.local = text.transform().rect();
  // A typewriter reveals the first maxVisibleCharacters in layout order.
  const std::size_t count = text.textInfo().characters.size();
  s.shown = text.maxVisibleCharacters < 0
                ? count
                : std::min(count, static_cast<std::size_t>(text.maxVisibleCharacters));
  return s;
}

void UiRenderer::DrawText(engine::Text& text, const Placement& at, float alpha) {
  const engine::TextInfo& info = text.textInfo();
  engine::InputField* focused = engine_->eventSystem().focusedField();
  const bool caret = focused != nullptr && focused->textComponent == &text;
  if (info.characters.empty() && !caret) return;
  const LabelStyle style = StyleOf(text, at);
  if (!style.drawable) return;
  ExpectLabelGlyphs(text, style);
  // Outlines first, so no character's outline covers its neighbour's face.
  GlyphRun run;
  for (int pass = style.outline > 0 ? 0 : 1; pass < 2; ++pass) {
    for (std::size_t index = 0; index < style.shown; ++index) {
      const engine::CharacterInfo& ch = info.characters[index];
      if (!ch.isVisible) continue;
      const std::optional<PlacedGlyph> placed = PlaceGlyph(ch, style, at, pass == 0);
      if (!placed) continue;
      const Color c = GlyphColor(text, ch, style, pass == 0, alpha);
      if (c.a <= 0.001f) continue;
      ++stats_.glyphs;
      EmitGlyph(*placed, ToSdl(c), at, run);
    }
  }
  FlushGlyphRun(run.texture, run.firstVertex, run.firstIndex);
  glyphs_.ClearExpected();
  if (caret) DrawCaret(text, at, alpha);
}

float UiRenderer::RasterSize(const engine::CharacterInfo& ch, const LabelStyle& style) {
  const auto& v = ch.vertices;
  const float scale = (v[1].y - v[0].y) / style.cellHeight;
  if (scale <= 0) return 0;
  if (style.heldPixels > 0) return style.heldPixels;
  const float truePixels = style.basePixels * scale;
  const bool settled = !style.animating && std::abs(scale - 1) < 0.001f;
  return settled ? std::round(truePixels) : SizeTracker::Step(truePixels);
}

void UiRenderer::ExpectLabelGlyphs(engine::Text& text, const LabelStyle& style) {
  // A character's cell is its advance wide and the font's ascent and descent tall.
  const float emsPerCell = style.cellHeight / text.fontSize();
  const auto& characters = text.textInfo().characters;
  glyphs_.ClearExpected();
  float raster = 0;
  for (std::size_t index = 0; index < style.shown; ++index) {
    const engine::CharacterInfo& ch = characters[index];
    if (!ch.isVisible) continue;
    const float size = RasterSize(ch, style);
    if (size < 1) continue;
    if (raster > 0 && size != raster) {  // sizes of their own: each page as it was
      glyphs_.ClearExpected();
      return;
    }
    raster = size;
    const auto& v = ch.vertices;
    glyphs_.Expect(ch.character, ch.bold,
                   std::abs(v[3].x - v[0].x) / (v[1].y - v[0].y) * emsPerCell);
  }
}

std::optional<UiRenderer::PlacedGlyph> UiRenderer::PlaceGlyph(const engine::CharacterInfo& ch,
                                                              const LabelStyle& style,
                                                              const Placement& at, bool outline) {
  const auto& v = ch.vertices;
  const float scale = (v[1].y - v[0].y) / style.cellHeight;
  const float truePixels = style.basePixels * scale;
  const float raster = RasterSize(ch, style);
  if (raster < 1) return std::nullopt;
  const GlyphCache::Entry* glyph = glyphs_.Get(
      {ch.character, static_cast<int>(raster), ch.bold, outline ? style.outline : 0}, frame_);
  if (glyph == nullptr) return std::nullopt;
  float ry = truePixels / raster;
  if (std::abs(ry - 1) < 0.03f) ry = 1;
  const float rx = ry * style.sx / style.sy;
  // The pen sits on the baseline at the cell's left edge.
  const Vec2 pen{v[0].x, v[0].y + style.descent * scale};
  const Vec2 out =
      ToOutput({style.pivot.x + pen.x * at.scale.x, style.pivot.y + pen.y * at.scale.y});
  SDL_FRect d{out.x - static_cast<float>(glyph->originX) * rx,
              out.y - static_cast<float>(glyph->baseline) * ry,
              static_cast<float>(glyph->width) * rx, static_cast<float>(glyph->height) * ry};
  if (rx == 1 && ry == 1) {
    d.x = std::round(d.x);
    d.y = std::round(d.y);
  }
  if (at.angle == 0 && !Visible(Snap({d.x, d.y, d.w, d.h}))) return std::nullopt;
  return PlacedGlyph{glyph, d};
}

Color UiRenderer::GlyphColor(engine::Text& text, const engine::CharacterInfo& ch,
                             const LabelStyle& style, bool outline, float alpha) const {
  Color c;
  if (outline) {
    c = text.outlineColor;
  } else if (text.textInfo().colorsOverridden) {
    c = (ch.colors[0] + ch.colors[1] + ch.colors[2] + ch.colors[3]) * 0.25f;
  } else {
    c = ch.hasRichColor ? ch.richColor.WithAlpha(ch.richColor.a * text.color.a) : text.color;
  }
  c = Mul(c, style.tint);
  c.a *= alpha;
  if (!outline && !std::isnan(style.lightAngle) && style.local.w > 0) {
    const auto& v = ch.vertices;
    const float across = ((v[0].x + v[3].x) / 2 - style.local.x) / style.local.w;
    const float light = 0.78f + 0.22f * std::cos(style.lightAngle - 2 * engine::kPi * across);
    c = {c.r * light, c.g * light, c.b * light, c.a};
  }
  return c;
}

void UiRenderer::EmitGlyph(const PlacedGlyph& placed, SDL_Color color, const Placement& at,
                           GlyphRun& run) {
  const GlyphCache::Entry& glyph = *placed.glyph;
  const SDL_FRect& d = placed.dst;
  if (at.angle != 0) {
    // Turned labels keep one copy per glyph: the software renderer turns copies exactly.
    const SDL_FPoint centre{at.pivot.x - d.x, at.pivot.y - d.y};
    list_.CopyEx(glyph.texture, glyph.rect, d, color, at.angle, centre, SDL_FLIP_NONE,
                 DrawList::Ink::Mask);
    return;
  }
  if (software_) {
    // SDL's software renderer makes each quad of a geometry call a turned copy through two
    // temporary surfaces; a plain copy from the atlas page blits straight, allocating nothing.
    // It sizes a copy by truncating; scaled and one-to-one copies come from separate textures.
    const bool scales =
        static_cast<int>(d.w) != glyph.rect.w || static_cast<int>(d.h) != glyph.rect.h;
    list_.Copy(glyphs_.TextureFor(glyph, scales), glyph.rect, d, color, DrawList::Ink::Mask);
    return;
  }
  // Upright labels are one geometry call per atlas page, usually one per label.
  if (glyph.texture != run.texture) {
    FlushGlyphRun(run.texture, run.firstVertex, run.firstIndex);
    run.texture = glyph.texture;
    run.firstVertex = static_cast<int>(list_.vertices().size());
    run.firstIndex = static_cast<int>(list_.indices().size());
  }
  AddGlyphQuad(glyph, d, color, run.firstVertex);
}

void UiRenderer::AddGlyphQuad(const GlyphCache::Entry& glyph, const SDL_FRect& d, SDL_Color c,
                              int firstVertex) {
  std::vector<SDL_Vertex>& vertices = list_.vertices();
  int w = 0, h = 0;
  SDL_QueryTexture(glyph.texture, nullptr, nullptr, &w, &h);
  // A hundredth of a texel in, so that turning the coordinates back into texels (as SDL's
  // software renderer does) cannot fall a whole texel short.
  constexpr float kIn = 0.01f;
  const float u0 = (static_cast<float>(glyph.rect.x) + kIn) / static_cast<float>(w);
  const float v0 = (static_cast<float>(glyph.rect.y) + kIn) / static_cast<float>(h);
  const float u1 = (static_cast<float>(glyph.rect.x + glyph.rect.w) + kIn) / static_cast<float>(w);
  const float v1 = (static_cast<float>(glyph.rect.y + glyph.rect.h) + kIn) / static_cast<float>(h);
  const int at = static_cast<int>(vertices.size()) - firstVertex;
  vertices.push_back({{d.x, d.y}, c, {u0, v0}});
  vertices.push_back({{d.x + d.w, d.y}, c, {u1, v0}});
  vertices.push_back({{d.x + d.w, d.y + d.h}, c, {u1, v1}});
  vertices.push_back({{d.x, d.y + d.h}, c, {u0, v1}});
  list_.indices().insert(list_.indices().end(), {at, at + 1, at + 2, at, at + 2, at + 3});
}

void UiRenderer::FlushGlyphRun(SDL_Texture* texture, int firstVertex, int firstIndex) {
  if (texture == nullptr) return;
  list_.Geometry(texture, firstVertex, firstIndex, DrawList::Ink::Mask);
}

void UiRenderer::DrawCaret(engine::Text& text, const Placement& at, float alpha) {
  // Blinks twice a second in real time.
  if (static_cast<long>(engine_->time().unscaledTime * 2) % 2 != 0) return;
  const engine::TextInfo& info = text.textInfo();
  const engine::TextMetrics& metrics = engine_->textMetrics();
  const float fs = text.fontSize();
  const Rect local = text.transform().rect();
  const Vec2 pivot = text.transform().position().xy();
  float x = 0, bottom = 0, top = 0;
  if (!info.characters.empty()) {
    const auto& v = info.characters.back().vertices;
    x = v[3].x;
    bottom = v[3].y;
    top = v[2].y;
  } else {
    const int h = static_cast<int>(text.alignment) % 3;
    x = h == 0 ? local.x : h == 1 ? local.x + local.w / 2 : local.x + local.w;
    const float mid = local.y + local.h / 2;
    bottom = mid - metrics.LineHeight(fs) / 2;
    top = mid + metrics.LineHeight(fs) / 2;
  }
  const Vec2 a = ToOutput({pivot.x + x * at.scale.x, pivot.y + top * at.scale.y});
  const Vec2 b = ToOutput({pivot.x + x * at.scale.x, pivot.y + bottom * at.scale.y});
  const float width = std::max(2.0f, fs * 0.06f * at.unitPixels);
  Color c = text.color;
  c.a *= alpha;
  list_.Fill({a.x, a.y, width, b.y - a.y}, ToSdl(c));
}

void UiRenderer::DrawParticles(const engine::ParticleSystem& system, float alpha) {
  const int alive = system.aliveCount();
  const auto& particles = system.particles();
  if (alive > 0) {
    shapes_.PrepareGlowDots(static_cast<int>(std::ceil(system.maxSize * kParticleGlow * unit_)));
  }
  for (int i = 0; i < alive; ++i) {
    const engine::ParticleSystem::Particle& p = particles[static_cast<std::size_t>(i)];
    const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1;
    const float fade = 1 - life;
    Color c = p.color;
    c.a *= fade * fade * alpha;
    if (c.a <= 0.004f) continue;
    // Whole-pixel sizes, each a texture of its own, so every dot is copied one to one.
    const int size = std::max(
        1, static_cast<int>(std::lround(p.size * (1 - 0.4f * life) * kParticleGlow * unit_)));
    const Vec2 centre = ToOutput(p.position);
    const SDL_Rect box{static_cast<int>(std::lround(centre.x - static_cast<float>(size) / 2)),
                       static_cast<int>(std::lround(centre.y - static_cast<float>(size) / 2)), size,
                       size};
    if (!Visible(box)) continue;
    const ShapeCache::Entry* glow = shapes_.GlowDot(size);
    if (glow == nullptr) continue;
    ++stats_.particles;
    const SDL_FRect d{static_cast<float>(box.x), static_cast<float>(box.y),
                      static_cast<float>(size), static_cast<float>(size)};
    list_.Copy(glow->texture.get(), {0, 0, glow->width, glow->height}, d, ToSdl(c),
               DrawList::Ink::Mask);
  }
}

}  // namespace frontend
