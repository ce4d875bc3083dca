/*
 * Converts between UTF-8 and code points, and measures, trims and classifies text on top of that.
 * ReadCodepoint does the decoding; the length and white-space checks go through DecodeUtf8, so
 * they too see damaged bytes as U+FFFD. No state is kept: the caller's index carries the position.
 */
#include "engine/utf.h"

namespace engine {

// `i` must be below the text's size, since the lead byte is read without a check.
std::optional<char32_t> ReadCodepoint(std::string_view text, std::size_t& i) {
  const std::size_t n = text.size();
  auto c = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c >> 5) == 0x6) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c >> 4) == 0xE) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c >> 3) == 0x1E) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return std::nullopt;
  }
  // Tested before the loop, so a sequence cut off by the end of the text is never read past it.
  bool ok = i + static_cast<std::size_t>(extra) < n;
  for (int k = 1; ok && k <= extra; ++k) {
    auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    ok = (cc & 0xC0) == 0x80;
    // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (!ok) {
    // Only the lead byte is skipped, so E2 41 still yields the 'A'.
    ++i;
    return std::nullopt;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

char32_t NextCodepoint(std::string_view text, std::size_t& i) {
  return ReadCodepoint(text, i).value_or(0xFFFD);
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size())
    out.push_back(NextCodepoint(text, i));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int Utf16Length(std::string_view utf8) {
  int n = 0;
  for (char32_t cp : DecodeUtf8(utf8))
    n += cp >= 0x10000 ? 2 : 1;
  return n;
}

void PopLastCodepoint(std::string& utf8) {
  if (utf8.empty()) return;
  std::size_t i = utf8.size() - 1;
  // Backs over continuation bytes to the lead byte; text made only of them is emptied.
  while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
    --i;
  utf8.erase(i);
}

bool IsWhiteSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Empty text counts as white space.
bool IsNullOrWhiteSpace(std::string_view utf8) {
  for (char32_t c : DecodeUtf8(utf8)) {
    if (!IsWhiteSpace(c)) return false;
  }
  return true;
}

}  // namespace engine
