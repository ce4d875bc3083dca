/*
 * Opens fonts from the mapped files and keeps one open per weight and outline, resized on request.
 * A counter of `Get` calls is the clock by which `Trim` judges how long a face has been idle.
 */
#include "frontend/font_set.h"

#include <algorithm>

namespace frontend {

FontSet::FontSet(const FontFiles& files)
    : regularData_(files.regular),
      boldData_(files.bold == files.regular ? MappedFile() : MappedFile(files.bold)),
      boldIsRegular_(boldData_.empty()) {}

FontHandle FontSet::Open(int pixelSize, bool bold) const {
  if (!ok() || pixelSize <= 0) return nullptr;
  const MappedFile& data = bold && !boldIsRegular_ ? boldData_ : regularData_;
  // The bytes are not copied: an open font goes on reading the mapping, so the set must outlive
  // every font it hands out.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  // The 1 gives the stream to SDL_ttf, which closes it even when opening fails.
  FontHandle font(TTF_OpenFontRW(rw, 1, pixelSize));
  // A family without its bold face still draws bold, synthesised.
  if (font && bold && boldIsRegular_) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
  return font;
}

TTF_Font* FontSet::Get(int pixelSize, bool bold, int outline) {
  ++uses_;
  if (pixelSize <= 0) return nullptr;
  for (Entry& e : fonts_) {
    if (e.bold == bold && e.outline == outline) {
      // Resizing takes the path opening at a size does: the same glyphs.
      if (e.size != pixelSize) {
        if (TTF_SetFontSize(e.font.get(), pixelSize) != 0) return nullptr;
        e.size = pixelSize;
      }
      e.lastUse = uses_;
      return e.font.get();
    }
  }
  FontHandle font = Open(pixelSize, bold);
  if (!font) return nullptr;
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(font.get(), outline);
  TTF_Font* raw = font.get();
  fonts_.push_back({pixelSize, bold, outline, std::move(font), uses_});
  return raw;
}

void FontSet::Trim(std::uint64_t sinceUse) {
  // With 100 calls made, a face last used at call 40 has an age of 60 and is closed when
  // `sinceUse` is 50.
  std::erase_if(fonts_, [&](const Entry& e) { return uses_ - e.lastUse > sinceUse; });
}

}  // namespace frontend
