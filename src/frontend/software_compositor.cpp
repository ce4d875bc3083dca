#include "frontend/software_compositor.h"

#include <algorithm>
#include <cstring>

namespace frontend {

namespace {
// A scaled copy gathers its source pixels a run at a time into a buffer on the stack.
constexpr int kRun = 256;

// x / 255, rounded down, for x < 65535: the division SDL's blitters make, without dividing.
inline Uint32 Div255(Uint32 x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// The same for the two 16-bit halves of a word at once (each below 65535).
inline Uint32 Div255Pair(Uint32 x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

bool KnownFormat(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// The pixels of `a` inside `b`; empty when they do not meet.
SDL_Rect Meet(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return {0, 0, 0, 0};
  return out;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The loops below are also built for AVX2 where the compiler can, and picked at load time: eight
// pixels at a time with 32-bit multiplies, which plain SSE2 has not.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define TINTRIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TINTRIX_VECTOR_CLONES
#endif

// A run of source pixels laid over the target as SDL's blitters do it: colour mod, alpha mod,
// the colour multiplied by its alpha, then over what is below. No branches, so it vectorises;
// red and blue (then green and alpha) share one multiply.
TINTRIX_VECTOR_CLONES void BlendRun(const Uint32* __restrict src, Uint32* __restrict dst, int n,
                                    Uint32 opaque, SDL_Color mod) {
  const Uint32 mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i] | opaque, d = dst[i];
    const Uint32 sa = Div255((s >> 24) * ma);
    const Uint32 r = Div255(((s >> 16) & 255) * mr), g = Div255(((s >> 8) & 255) * mg),
                 b = Div255((s & 255) * mb);
    const Uint32 inv = 255 - sa;
    const Uint32 rb = Div255Pair(((r << 16) | b) * sa) + Div255Pair((d & 0x00ff00ffu) * inv);
    const Uint32 ag = ((sa << 16) | Div255(g * sa)) + Div255Pair(((d >> 8) & 0x00ff00ffu) * inv);
    dst[i] = rb | (ag << 8);
  }
}

TINTRIX_VECTOR_CLONES void AddRun(const Uint32* __restrict src, Uint32* __restrict dst, int n,
                                  Uint32 opaque, SDL_Color mod) {
  const Uint32 mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i] | opaque, d = dst[i];
    const Uint32 sa = Div255((s >> 24) * ma);
    const Uint32 r = Div255(Div255(((s >> 16) & 255) * mr) * sa),
                 g = Div255(Div255(((s >> 8) & 255) * mg) * sa),
                 b = Div255(Div255((s & 255) * mb) * sa);
    const Uint32 outR = std::min<Uint32>(255, r + ((d >> 16) & 255)),
                 outG = std::min<Uint32>(255, g + ((d >> 8) & 255)),
                 outB = std::min<Uint32>(255, b + (d & 255));
    dst[i] = (d & 0xff000000u) | (outR << 16) | (outG << 8) | outB;
  }
}

// No blending: the source replaces the target, tinted and faded by the mod.
TINTRIX_VECTOR_CLONES void ReplaceRun(const Uint32* __restrict src, Uint32* __restrict dst, int n,
                                      Uint32 opaque, SDL_Color mod) {
  const Uint32 mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i] | opaque;
    dst[i] = (Div255((s >> 24) * ma) << 24) | (Div255(((s >> 16) & 255) * mr) << 16) |
             (Div255(((s >> 8) & 255) * mg) << 8) | Div255((s & 255) * mb);
  }
}

// A colour already multiplied by its alpha (red and blue in `rb`, alpha and green in `ag`) over
// a run of the target.
TINTRIX_VECTOR_CLONES void BlendFillRun(Uint32* __restrict dst, int n, Uint32 rb, Uint32 ag,
                                        Uint32 inv) {
  for (int i = 0; i < n; ++i) {
    const Uint32 d = dst[i];
    dst[i] = (rb + Div255Pair((d & 0x00ff00ffu) * inv)) |
             ((ag + Div255Pair(((d >> 8) & 0x00ff00ffu) * inv)) << 8);
  }
}

TINTRIX_VECTOR_CLONES void AddFillRun(Uint32* __restrict dst, int n, SDL_Color c) {
  for (int i = 0; i < n; ++i) {
    const Uint32 d = dst[i];
    dst[i] = (d & 0xff000000u) | (std::min<Uint32>(255, ((d >> 16) & 255) + c.r) << 16) |
             (std::min<Uint32>(255, ((d >> 8) & 255) + c.g) << 8) |
             std::min<Uint32>(255, (d & 255) + c.b);
  }
}

// Where a source is opaque and the copy not faded, blending leaves only the tinted source.
TINTRIX_VECTOR_CLONES void TintRun(const Uint32* __restrict src, Uint32* __restrict dst, int n,
                                   SDL_Color mod) {
  const Uint32 mr = mod.r, mg = mod.g, mb = mod.b;
  for (int i = 0; i < n; ++i) {
    const Uint32 s = src[i];
    dst[i] = 0xff000000u | (Div255(((s >> 16) & 255) * mr) << 16) |
             (Div255(((s >> 8) & 255) * mg) << 8) | Div255((s & 255) * mb);
  }
}

// What a block of source pixels holds: only clear ones, only opaque ones, or a mixture.
enum class Cover { Clear, Opaque, Mixed };
constexpr int kBlock = 16;

Cover CoverOf(const Uint32* src, int n) {
  Uint32 any = 0, all = 0xffffffffu;
  for (int i = 0; i < n; ++i) {
    any |= src[i];
    all &= src[i];
  }
  if ((any >> 24) == 0) return Cover::Clear;
  return (all >> 24) == 255 ? Cover::Opaque : Cover::Mixed;
}

// How one run of source pixels meets the target.
struct Blend {
  SDL_BlendMode mode;
  SDL_Color mod;
  bool srcAlpha;  // the source has an alpha channel (else it is opaque)
  bool dstAlpha;  // the target keeps one

  void Run(const Uint32* src, Uint32* dst, int n) const {
    const Uint32 opaque = srcAlpha ? 0 : 0xff000000u;
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255;
    if (mode == SDL_BLENDMODE_NONE) {
      if (white && (mod.a == 255 || !dstAlpha) && (opaque == 0 || !dstAlpha)) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
      } else {
        ReplaceRun(src, dst, n, opaque, mod);
      }
      return;
    }
    if (!srcAlpha) {
      Mixed(src, dst, n, opaque, white);
      return;
    }
    // Glyphs, tiles' corners and pictures are mostly clear or opaque in long stretches: those
    // are skipped or copied, and only the edges between are blended.
    int start = 0;
    Cover run = Cover::Clear;
    for (int i = 0; i < n; i += kBlock) {
      const int m = std::min(kBlock, n - i);
      Cover c = CoverOf(src + i, m);
      if (c == Cover::Opaque && (mode != SDL_BLENDMODE_BLEND || mod.a != 255)) c = Cover::Mixed;
      if (c == run) continue;
      Make(run, src + start, dst + start, i - start, white);
      start = i;
      run = c;
    }
    Make(run, src + start, dst + start, n - start, white);
  }

  void Make(Cover c, const Uint32* src, Uint32* dst, int n, bool white) const {
    if (n <= 0 || c == Cover::Clear) return;
    if (c == Cover::Mixed) {
      Mixed(src, dst, n, 0, white);
    } else if (white) {
      std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
    } else {
      TintRun(src, dst, n, mod);
    }
  }

  void Mixed(const Uint32* src, Uint32* dst, int n, Uint32 opaque, bool white) const {
    if (mode == SDL_BLENDMODE_ADD) {
      AddRun(src, dst, n, opaque, mod);
    } else if (opaque != 0 && mod.a == 255) {
      if (white) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
      } else {
        TintRun(src, dst, n, mod);
      }
    } else {
      BlendRun(src, dst, n, opaque, mod);
    }
  }
};
}  // namespace

SDL_Surface* SoftwareCompositor::TargetOf(SDL_Renderer* renderer, SDL_Surface* offscreen) {
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
      (info.flags & SDL_RENDERER_SOFTWARE) == 0 || SDL_GetRenderTarget(renderer) != nullptr) {
    return nullptr;
  }
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : offscreen;
  // A surface that must be locked could not be SDL's to draw into between our calls.
  if (surface == nullptr || surface->format == nullptr || !KnownFormat(surface->format->format) ||
      SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0) {
    return nullptr;
  }
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != surface->w ||
      viewport.h != surface->h) {
    return nullptr;
  }
  return surface;
}

SoftwareCompositor::SoftwareCompositor(SDL_Surface* target) : target_(target) {
  if (target_ == nullptr || target_->format == nullptr || !KnownFormat(target_->format->format) ||
      SDL_MUSTLOCK(target_) || target_->pitch % 4 != 0) {
    return;
  }
  pixels_ = static_cast<Uint32*>(target_->pixels);
  pitch_ = target_->pitch / 4;
  alpha_ = target_->format->format == SDL_PIXELFORMAT_ARGB8888;
}

bool SoftwareCompositor::Fill(const SDL_Rect& clip, const SDL_FRect& dst, SDL_BlendMode blend,
                              SDL_Color color) {
  if (!ok()) return false;
  if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) {
    return false;
  }
  // SDL truncates a fill's corner and size, and fills at least one pixel each way.
  const SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y),
                   std::max(static_cast<int>(dst.w), 1), std::max(static_cast<int>(dst.h), 1)};
  const SDL_Rect area = Meet(Meet(r, clip), {0, 0, target_->w, target_->h});
  if (area.w <= 0 || area.h <= 0) return true;
  const Uint32 a = color.a;
  if (blend == SDL_BLENDMODE_NONE) {
    const Uint32 value =
        (alpha_ ? a << 24 : 0) | (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
    for (int y = area.y; y < area.y + area.h; ++y) {
      Uint32* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
      std::fill(row, row + area.w, value);
    }
    return true;
  }
  // The colour is multiplied by its alpha first, as SDL's fills do.
  const Uint32 r0 = Div255(color.r * a), g0 = Div255(color.g * a), b0 = Div255(color.b * a);
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint32* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
    if (blend == SDL_BLENDMODE_ADD) {
      AddFillRun(row, area.w,
                 {static_cast<Uint8>(r0), static_cast<Uint8>(g0), static_cast<Uint8>(b0), color.a});
    } else {
      BlendFillRun(row, area.w, (r0 << 16) | b0, (a << 16) | g0, 255 - a);
    }
  }
  return true;
}

bool SoftwareCompositor::Copy(const SDL_Rect& clip, SDL_Texture* texture, const SDL_Rect& src,
                              const SDL_FRect& dst, SDL_BlendMode blend, SDL_Color mod) {
  if (!ok() || texture == nullptr) return false;
  if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) {
    return false;
  }
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING || !KnownFormat(format)) {
    return false;
  }
  // SDL keeps the target's alpha its own way when it blends an opaque format into one with
  // alpha; nothing here draws that.
  if (format != SDL_PIXELFORMAT_ARGB8888 && alpha_ && blend != SDL_BLENDMODE_NONE) return false;
  SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(texture, &scaleMode);
  // SDL truncates the destination's corner and size.
  SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
              static_cast<int>(dst.h)};
  SDL_Rect from = Meet(src, {0, 0, tw, th});
  if (from.w != src.w || from.h != src.h) return false;  // SDL trims it; rare, left to SDL
  if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return true;
  const SDL_Rect bounds = Meet(clip, {0, 0, target_->w, target_->h});
  const bool scaled = to.w != from.w || to.h != from.h;
  // A scaled copy that is cut short would have SDL re-round its source rectangle: left to it.
  if (scaled && (scaleMode != SDL_ScaleModeNearest || !Inside(to, bounds))) return false;

  void* locked = nullptr;
  int lockedPitch = 0;
  if (SDL_LockTexture(texture, nullptr, &locked, &lockedPitch) != 0) return false;
  const auto* pixels = static_cast<const Uint32*>(locked);
  const int srcPitch = lockedPitch / 4;
  const Blend how{blend, mod, format == SDL_PIXELFORMAT_ARGB8888, alpha_};

  if (!scaled) {
    const SDL_Rect area = Meet(to, bounds);
    for (int y = area.y; y < area.y + area.h; ++y) {
      const Uint32* fromRow = pixels + static_cast<std::ptrdiff_t>(from.y + y - to.y) * srcPitch +
                              (from.x + area.x - to.x);
      how.Run(fromRow, pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x, area.w);
    }
  } else {
    // Nearest: the centre of each target pixel, in 16.16 fixed point, as SDL steps.
    const Uint32 incx = (static_cast<Uint32>(from.w) << 16) / static_cast<Uint32>(to.w);
    const Uint32 incy = (static_cast<Uint32>(from.h) << 16) / static_cast<Uint32>(to.h);
    Uint32 run[kRun];
    Uint32 posy = incy / 2;
    for (int y = 0; y < to.h; ++y, posy += incy) {
      const Uint32* fromRow =
          pixels + static_cast<std::ptrdiff_t>(from.y + static_cast<int>(posy >> 16)) * srcPitch +
          from.x;
      Uint32* out = pixels_ + static_cast<std::ptrdiff_t>(to.y + y) * pitch_ + to.x;
      Uint32 posx = incx / 2;
      for (int x = 0; x < to.w; x += kRun) {
        const int n = std::min(kRun, to.w - x);
        for (int i = 0; i < n; ++i, posx += incx)
          run[i] = fromRow[posx >> 16];
        how.Run(run, out + x, n);
      }
    }
  }
  SDL_UnlockTexture(texture);
  return true;
}

}  // namespace frontend
