#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/font_locator.h"
#include "frontend/mapped_file.h"
#include "frontend/sdl_handles.h"
#include "frontend/ttf_library.h"

namespace frontend {

// The game's fonts at the pixel sizes drawing asks for. The font files are mapped into memory
// once (reading a glyph touches memory, not the disk); each face (with each outline) is opened
// once, on first use, and set to the size asked for: an opened font holds about a megabyte of its
// file's tables, and an animated label asks for dozens of sizes in a second.
class FontSet {
 public:
  explicit FontSet(const FontFiles& files);
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool ok() const { return ttf_.ok() && !regularData_.empty(); }

  // The font for drawing at `pixelSize`, bold or not, with an outline of `outline` pixels.
  // Null when the fonts are missing. The pointer stays valid until `Trim` drops it; it draws
  // at `pixelSize` until the next Get of the same face and outline.
  TTF_Font* Get(int pixelSize, bool bold, int outline = 0);
  // A new font of its own (for measuring with other settings than drawing uses).
  FontHandle Open(int pixelSize, bool bold) const;
  // Closes the faces not used since `sinceUse` calls of `Get`.
  void Trim(std::uint64_t sinceUse);
  std::size_t openCount() const { return fonts_.size(); }

 private:
  struct Entry {
    int size = 0;
    bool bold = false;
    int outline = 0;
    FontHandle font;
    std::uint64_t lastUse = 0;
  };

  TtfLibrary ttf_;
  MappedFile regularData_;
  MappedFile boldData_;
  bool boldIsRegular_ = false;
  std::vector<Entry> fonts_;
  std::uint64_t uses_ = 0;
};

}  // namespace frontend
