#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "frontend/draw_list.h"
#include "frontend/expected_glyphs.h"
#include "frontend/font_set.h"
#include "frontend/glyph_cache.h"
#include "frontend/shape_cache.h"
#include "frontend/size_tracker.h"
#include "frontend/sprite_cache.h"
#include "frontend/underlay_cache.h"
#include "frontend/view.h"

namespace engine {
class Engine;
class GameObject;
class Graphic;
class Image;
class ParticleSystem;
struct CharacterInfo;
class RawImage;
class Text;
}  // namespace engine

namespace frontend {

// Draws the engine's UI tree with an SDL renderer: roots in canvas sorting order (stable),
// children after their parents; canvas-group alpha multiplies down the tree, a selectable tints
// its target graphic, a rect mask clips its children, rotation about Z turns an element. The
// window and offscreen screenshots use the same code, so they show the same picture.
class UiRenderer {
 public:
  UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts);

  // Clears the output and draws the current frame of `engine`. A frame that would make exactly
  // the calls of the frame before is not drawn again (the output still shows it), unless
  // `redraw` asks for it (an exposed window, a target that was drawn over).
  void Draw(engine::Engine& engine, const View& view, bool redraw = false);
  // The surface an offscreen software renderer draws into (its pixels are written directly).
  void SetOffscreenSurface(SDL_Surface* surface) { list_.SetOffscreenSurface(surface); }
  // Whether the last Draw changed the output.
  bool drewLastFrame() const { return drew_; }
  // Whether the last Draw showed a held picture of what lies under a panel's dimmer.
  bool heldUnderlay() const { return underlay_.holding(); }

  struct Stats {
    int images = 0;
    int glyphs = 0;
    int particles = 0;
  };
  const Stats& lastFrame() const { return stats_; }
  std::size_t cachedTextures() const { return glyphs_.size() + sprites_.size() + shapes_.size(); }
  // Grows with every glyph rasterised (and every atlas page made).
  std::size_t glyphWrites() const { return glyphs_.made(); }
  // Calls are made in batches on GPU renderers (DrawList::GroupBatches); off, they are made in
  // the order recorded, to compare the pictures.
  void GroupBatches(bool on) { list_.GroupBatches(on && !software_); }

 private:
  // Where an element lands: its rectangle in output pixels and how to turn it.
  struct Placement {
    engine::Rect rect;     // output pixels, top-left origin
    engine::Vec2 pivot;    // output pixels
    engine::Vec3 scale;    // lossy scale
    float unitPixels = 1;  // output pixels per canvas unit at this element's scale
    double angle = 0;      // SDL degrees (clockwise)
    SDL_RendererFlip flip = SDL_FLIP_NONE;
  };
  struct DrawTarget {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    DrawList::Ink ink = DrawList::Ink::Mask;
    std::int32_t source = -1;  // Baked: index into bakeSources_
  };
  // A sprite copy that a colour laid over it can be baked into.
  struct BakeSource {
    const engine::Sprite* sprite;
    int width;
    int height;
    float radius;
    SDL_Color tint;
  };

  void Visit(engine::GameObject& object, float alpha, SDL_Rect clip);
  Placement Place(const engine::GameObject& object) const;
  engine::Color TintOf(const engine::Graphic& graphic) const;
  engine::Vec2 ToOutput(engine::Vec2 canvas) const;
  bool Visible(const SDL_Rect& r) const;

  void DrawImage(const engine::Image& image, const Placement& at, float alpha);
  void DrawRawImage(const engine::RawImage& image, const Placement& at, float alpha);
  // What a label's glyphs share: its sizes, tint, outline and light.
  struct LabelStyle {
    bool drawable = false;
    float descent = 0;
    float cellHeight = 0;
    float sx = 0, sy = 0;  // lossy scale, unsigned
    float basePixels = 0;  // the font's size in output pixels
    engine::Color tint;
    engine::Vec2 pivot;
    bool animating = false;  // its size changes: glyphs are rastered at stepped sizes
    float heldPixels = 0;    // when set, glyphs are rastered at this size only
    int outline = 0;         // outline width in output pixels
    float lightAngle = 0;    // NaN: unlit
    engine::Rect local;
    std::size_t shown = 0;  // characters a typewriter has revealed
  };
  struct PlacedGlyph {
    const GlyphCache::Entry* glyph;
    SDL_FRect dst;
  };
  // Consecutive upright glyphs from one atlas page, drawn as one geometry call.
  struct GlyphRun {
    SDL_Texture* texture = nullptr;
    int firstVertex = 0;
    int firstIndex = 0;
  };
  void DrawText(engine::Text& text, const Placement& at, float alpha);
  LabelStyle StyleOf(engine::Text& text, const Placement& at);
  // The pixel size a character's glyph is rastered at (below 1: not drawn).
  static float RasterSize(const engine::CharacterInfo& ch, const LabelStyle& style);
  // Tells the glyph cache how wide the label's glyphs are, when they share one raster size.
  void ExpectLabelGlyphs(engine::Text& text, const LabelStyle& style);
  std::optional<PlacedGlyph> PlaceGlyph(const engine::CharacterInfo& ch, const LabelStyle& style,
                                        const Placement& at, bool outline);
  engine::Color GlyphColor(engine::Text& text, const engine::CharacterInfo& ch,
                           const LabelStyle& style, bool outline, float alpha) const;
  void EmitGlyph(const PlacedGlyph& placed, SDL_Color color, const Placement& at, GlyphRun& run);
  void DrawCaret(engine::Text& text, const Placement& at, float alpha);
  void AddGlyphQuad(const GlyphCache::Entry& glyph, const SDL_FRect& d, SDL_Color c,
                    int firstVertex);
  void FlushGlyphRun(SDL_Texture* texture, int firstVertex, int firstIndex);
  void DrawParticles(const engine::ParticleSystem& system, float alpha);
  void DrawShape(const void* owner, const SDL_Rect& box, float radius, float outline,
                 engine::Color color, const Placement& at, const engine::Image* fill);
  void DrawStrip(const SDL_Rect& box, int band, float radius, float outline, engine::Color color,
                 bool resting);
  // A piece of a white mask tile, tinted, at whole pixels.
  void CopyMaskPiece(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                     SDL_Color color);
  void FillRect(const SDL_Rect& r, engine::Color color, const void* owner);
  void Blit(const DrawTarget& tex, const SDL_FRect& src, const SDL_Rect& box, engine::Color color,
            const Placement& at, const engine::Image* fill);
  void BlitRadial(const DrawTarget& tex, const SDL_FRect& src, const SDL_Rect& box,
                  engine::Color color, float amount, bool clockwise);
  std::pair<int, int> RasterSize(const void* owner, int w, int h);
  DrawTarget SpriteTarget(const engine::Sprite& sprite, int w, int h, float radius,
                          engine::Color tint);
  bool CanBake(std::int32_t source, SDL_Color overlay);
  void ResolveBakes();

  SDL_Renderer* renderer_;
  std::shared_ptr<FontSet> fonts_;
  GlyphCache glyphs_;
  SpriteCache sprites_;
  ShapeCache shapes_;
  UnderlayCache underlay_;
  SizeTracker sizes_;
  ExpectedGlyphs expected_;
  std::uint64_t frame_ = 0;
  Stats stats_;
  DrawList list_;
  std::size_t texturesMade_ = 0;
  bool drew_ = false;
  bool software_ = false;  // SDL's software renderer: glyphs are copies, not geometry

  // Per-frame state and scratch buffers, reused so a steady frame allocates nothing.
  engine::Engine* engine_ = nullptr;
  View view_;
  float unit_ = 1;  // output pixels per canvas unit
  engine::Vec2 origin_;
  SDL_Rect clip_{};
  std::vector<engine::GameObject*> roots_;
  std::vector<std::pair<const engine::Graphic*, engine::Color>> tints_;
  std::vector<float> angles_;
  std::vector<BakeSource> bakeSources_;
  // Pictures (size, tint) with a colour laid over them, this frame and the last: one is baked
  // only once it holds still, so a fading dimmer or a picture changing colour under one does
  // not make a texture per frame.
  std::vector<std::uint64_t> bakesNow_, bakesBefore_;
};

}  // namespace frontend
