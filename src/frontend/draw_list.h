#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "frontend/batch_plan.h"
#include "frontend/texture_atlas.h"

namespace frontend {

class SoftwareCompositor;

// One frame's renderer calls, recorded before any is made. Recording first lets the frame skip
// what would be painted over (a clear under an opaque background), fold a translucent colour
// laid over everything below it (a glow, a dimmer) into the colours of what lies below, and
// tell a frame that is the same as the last one, which need not be drawn again. The buffers
// are kept from frame to frame, so a steady frame allocates nothing.
class DrawList {
 public:
  enum class Kind : std::int32_t { Fill, Copy, Geometry };
  // How a texture's pixels may take a colour laid over them.
  enum class Ink : std::int32_t {
    Plain,  // no fold: something else lies under it
    Mask,   // white coverage tinted by the colour mod: the fold changes the colour mod
    Baked,  // a picture: the caller can make a copy with the colour laid over it
  };
  struct Command {
    SDL_Texture* texture;  // null for fills and untextured geometry
    Kind kind;
    SDL_BlendMode blend;  // fills: how the colour meets what is below; copies: the texture's
    SDL_Color color;      // fill colour, or the texture's colour and alpha mod
    SDL_Color overlay;    // Baked: the colour laid over it (alpha 0: none)
    SDL_FRect dst;
    SDL_Rect src;
    SDL_Rect clip;
    SDL_Rect bounds;   // the pixels it may touch, inside the clip
    std::int32_t cut;  // 1: the clip cuts it; 0: any clip that holds `bounds` will do
    float angle;       // degrees clockwise about `centre`
    SDL_FPoint centre;
    std::int32_t flip;
    Ink ink;
    std::int32_t source;  // Baked: the caller's id of the picture
    std::int32_t firstVertex;
    std::int32_t vertexCount;
    std::int32_t firstIndex;
    std::int32_t indexCount;
    std::int32_t live;
    std::int32_t smooth;  // its texture filters linearly by design (SmoothTextures)
  };

  DrawList();

  // Makes the calls grouped into as few batches of one texture, blend mode and clip as the
  // picture allows (for GPU renderers; SDL's software renderer gains nothing from it).
  void GroupBatches(bool on) { group_ = on; }
  // The textures of the calls recorded from now on filter linearly by design. In batches, a
  // copy that shows one texel for pixel samples them nearest instead: the same pixels, and on
  // Mesa's llvmpipe a third cheaper.
  void SmoothTextures(bool on) { smooth_ = on; }

  void Begin(SDL_Rect output);
  void SetClip(const SDL_Rect& clip) { clip_ = clip; }
  // The game's area inside the output: a translucent fill over all of it is a dimmer.
  void SetScreen(const SDL_Rect& screen) { screen_ = screen; }
  // This dimmer is not folded this frame: a held picture stands for what is below.
  void KeepDimmer(const void* owner, SDL_Color color) {
    keptOwner_ = owner;
    keptDimmer_ = color;
  }

  // `owner`: what draws it (the element), which tells one panel's dimmer from another's.
  void Fill(const SDL_FRect& r, SDL_Color color, const void* owner = nullptr);
  void Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color,
            Ink ink, std::int32_t source = -1);
  void CopyEx(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color,
              double angle, SDL_FPoint centre, SDL_RendererFlip flip, Ink ink,
              std::int32_t source = -1);
  // Triangles; vertices and indices are appended by the caller between these two calls.
  std::vector<SDL_Vertex>& vertices() { return vertices_; }
  std::vector<int>& indices() { return indices_; }
  void Geometry(SDL_Texture* texture, int firstVertex, int firstIndex, Ink ink);

  // Whether a picture may be copied with `overlay` laid over it (baking it costs a raster).
  std::function<bool(std::int32_t source, SDL_Color overlay)> canBake;

  // Commands still to be made, in order (folded and painted-over ones have live = 0).
  std::vector<Command>& commands() { return commands_; }
  // True when this frame's calls are exactly the previous frame's.
  bool SameAsPrevious() const;
  // Makes the calls; the list then becomes the previous frame's.
  void Execute(SDL_Renderer* renderer);

  // The topmost translucent fill over the whole screen, hiding at least half of what is below,
  // that could not be folded (a panel's dimmer), or -1.
  int Dimmer() const;
  const void* dimmerOwner() const { return dimmerOwner_; }
  // The surface of an offscreen software renderer (a window's renderer finds its own): fills and
  // plain copies are made straight into its pixels.
  void SetOffscreenSurface(SDL_Surface* surface) { offscreen_ = surface; }
  SDL_Surface* offscreenSurface() const { return offscreen_; }

  // Makes the first `count` calls, leaving the list as it is (to draw them into a texture).
  void ExecuteFirst(SDL_Renderer* renderer, std::size_t count);
  // Drops the calls before `index` and makes the call at `index` an opaque copy of `texture`
  // over the whole output: the picture of everything up to it, made once.
  void ReplaceBelow(std::size_t index, SDL_Texture* texture);

 private:
  Command& Add(Kind kind, SDL_Texture* texture, SDL_BlendMode blend, SDL_Color color, Ink ink);
  // `layOver`: an opaque picture that cannot take the colour yet gets it laid over it alone.
  bool TryFold(const Command& over, bool layOver);
  // `c` with `over` laid on it: its colour, its vertices' colours or its picture's overlay.
  void TakeColour(Command& c, SDL_Color over);
  // A translucent fill of `over` right after each of the `count` pictures (by index, last first).
  void LayOver(const std::size_t* pictures, std::size_t count, SDL_Color over);
  void PaintOver(const SDL_Rect& r);
  // The pieces of a call that show (at most kMost: more, and it is made whole).
  struct Pieces {
    static constexpr int kMost = 8;
    SDL_Rect rects[kMost];
    int count = 0;
  };
  void Make(SDL_Renderer* renderer, std::size_t count);
  // A GPU renderer's way: from the atlas, in batches, each one geometry call.
  void MakeBatched(SDL_Renderer* renderer, std::size_t count, bool software);
  // Calls that can be made as part of one geometry call: all but turned or flipped copies.
  static bool Joinable(const Command& c);
  // Makes the planned calls from `from` to `to` (of one batch) as one geometry call.
  void MakeJoined(SDL_Renderer* renderer, std::size_t from, std::size_t to);
  // Before the planned calls from `from` to `to` are made: their texture samples nearest when
  // each is a copy texel for pixel, else linearly.
  void ChooseFilter(SDL_Renderer* renderer, std::size_t from, std::size_t to) const;
  // Makes a one-to-one opaque call in pieces around `hole` (a GPU renderer's batches).
  void MakeAround(SDL_Renderer* renderer, const Command& c, const SDL_Rect& hole) const;
  // Makes call `i` with the compositor (false: it must go to SDL).
  bool MakeOurs(SoftwareCompositor& ours, std::size_t i, std::size_t count) const;
  void MakeWithSdl(SDL_Renderer* renderer, const Command& c, const SDL_Vertex* vertices,
                   bool software) const;
  // The first `count` calls as a GPU renderer makes them: small textures' copies read from the
  // atlas's pages (in `atlased_` and `atlasedVertices_`, the recorded list left as it was).
  void Atlas(SDL_Renderer* renderer, std::size_t count);
  // Whether the call replaces every pixel of its bounds, whatever was there.
  static bool Replaces(const Command& c);
  // Adds to `out` the pieces of `r` that the calls from `from` to `count` do not replace; false
  // when there would be too many or `budget` (pieces looked at) is spent.
  bool Uncovered(const SDL_Rect& r, std::size_t from, std::size_t count, Pieces& out,
                 int& budget) const;

  SDL_Surface* offscreen_ = nullptr;
  SDL_Rect output_{};
  SDL_Rect screen_{};
  SDL_Rect clip_{};
  int dimmer_ = -1;
  const void* dimmerOwner_ = nullptr;
  const void* keptOwner_ = nullptr;
  SDL_Color keptDimmer_{};
  std::vector<Command> commands_, previous_;
  std::vector<SDL_Vertex> vertices_, previousVertices_;
  std::vector<int> indices_, previousIndices_;
  bool group_ = false;
  bool smooth_ = false;
  BatchPlan plan_;
  TextureAtlas atlas_;
  std::vector<Command> atlased_;
  std::vector<SDL_Vertex> atlasedVertices_;
  std::vector<SDL_Vertex> joinedVertices_;
  std::vector<int> joinedIndices_;
};

}  // namespace frontend
