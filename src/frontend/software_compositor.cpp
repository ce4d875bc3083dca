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

// How one run of source pixels meets the target: SDL's blitters' arithmetic (colour mod, alpha
// mod, then the source's alpha multiplied in) in loops without branches, which vectorise.
struct Blend {
  SDL_BlendMode mode;
  Uint32 r, g, b, a;  // the mod
  bool srcAlpha;      // the source has an alpha channel (else it is opaque)
  bool dstAlpha;      // the target keeps one

  void Run(const Uint32* __restrict src, Uint32* __restrict dst, int n) const {
    const Uint32 opaque = srcAlpha ? 0 : 0xff000000u;
    if (mode == SDL_BLENDMODE_NONE) {
      if (r == 255 && g == 255 && b == 255 && (a == 255 || !dstAlpha)) {
        if (opaque == 0 || !dstAlpha) {
          std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
        } else {
          for (int i = 0; i < n; ++i)
            dst[i] = src[i] | opaque;
        }
        return;
      }
      for (int i = 0; i < n; ++i) {
        const Uint32 s = src[i] | opaque;
        const Uint32 sr = Div255(((s >> 16) & 255) * r), sg = Div255(((s >> 8) & 255) * g),
                     sb = Div255((s & 255) * b), sa = Div255((s >> 24) * a);
        dst[i] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
      }
      return;
    }
    const bool add = mode == SDL_BLENDMODE_ADD;
    for (int i = 0; i < n; ++i) {
      const Uint32 s = src[i] | opaque, d = dst[i];
      const Uint32 sa = Div255((s >> 24) * a);
      const Uint32 sr = Div255(Div255(((s >> 16) & 255) * r) * sa),
                   sg = Div255(Div255(((s >> 8) & 255) * g) * sa),
                   sb = Div255(Div255((s & 255) * b) * sa);
      const Uint32 dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
      Uint32 outR, outG, outB, outA;
      if (add) {
        outR = std::min<Uint32>(255, sr + dr);
        outG = std::min<Uint32>(255, sg + dg);
        outB = std::min<Uint32>(255, sb + db);
        outA = da;
      } else {
        const Uint32 inv = 255 - sa;
        outR = sr + Div255(inv * dr);
        outG = sg + Div255(inv * dg);
        outB = sb + Div255(inv * db);
        outA = sa + Div255(inv * da);
      }
      dst[i] = (outA << 24) | (outR << 16) | (outG << 8) | outB;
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
  const Uint32 inv = 255 - a;
  const bool add = blend == SDL_BLENDMODE_ADD;
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint32* __restrict row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x;
    for (int i = 0; i < area.w; ++i) {
      const Uint32 d = row[i];
      const Uint32 dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
      Uint32 outR, outG, outB, outA;
      if (add) {
        outR = std::min<Uint32>(255, dr + r0);
        outG = std::min<Uint32>(255, dg + g0);
        outB = std::min<Uint32>(255, db + b0);
        outA = std::min<Uint32>(255, da + a);
      } else {
        outR = Div255(inv * dr) + r0;
        outG = Div255(inv * dg) + g0;
        outB = Div255(inv * db) + b0;
        outA = Div255(inv * da) + a;
      }
      row[i] = (outA << 24) | (outR << 16) | (outG << 8) | outB;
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
  const Blend how{blend, mod.r, mod.g, mod.b, mod.a, format == SDL_PIXELFORMAT_ARGB8888, alpha_};

  if (!scaled) {
    const SDL_Rect area = Meet(to, bounds);
    for (int y = area.y; y < area.y + area.h; ++y) {
      const Uint32* from_row = pixels + static_cast<std::ptrdiff_t>(from.y + y - to.y) * srcPitch +
                               (from.x + area.x - to.x);
      how.Run(from_row, pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + area.x, area.w);
    }
  } else {
    // Nearest: the centre of each target pixel, in 16.16 fixed point, as SDL steps.
    const Uint32 incx = (static_cast<Uint32>(from.w) << 16) / static_cast<Uint32>(to.w);
    const Uint32 incy = (static_cast<Uint32>(from.h) << 16) / static_cast<Uint32>(to.h);
    Uint32 run[kRun];
    Uint32 posy = incy / 2;
    for (int y = 0; y < to.h; ++y, posy += incy) {
      const Uint32* from_row =
          pixels + static_cast<std::ptrdiff_t>(from.y + static_cast<int>(posy >> 16)) * srcPitch +
          from.x;
      Uint32* out = pixels_ + static_cast<std::ptrdiff_t>(to.y + y) * pitch_ + to.x;
      Uint32 posx = incx / 2;
      for (int x = 0; x < to.w; x += kRun) {
        const int n = std::min(kRun, to.w - x);
        for (int i = 0; i < n; ++i, posx += incx)
          run[i] = from_row[posx >> 16];
        how.Run(run, out + x, n);
      }
    }
  }
  SDL_UnlockTexture(texture);
  return true;
}

}  // namespace frontend
