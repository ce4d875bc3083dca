#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/inspect.h"
#include "engine/ui/text_metrics.h"
#include "engine/utf.h"

namespace engine {

float TextMetrics::Advance(char32_t c, float fontSize, bool bold) const {
  float em = 0.56f;
  if (c == ' ') em = 0.32f;
  if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '!' || c == ':' ||
      c == ';' || c == '\'' || c == '|') {
    em = 0.28f;
  }
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W') em = 0.86f;
  return fontSize * em * (bold ? 1.06f : 1.0f);
}

const TextMetrics& Text::DefaultMetrics() {
  static const TextMetrics metrics;
  return metrics;
}

namespace {
bool HasLetter(std::string_view text) {
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}
}  // namespace

void Text::SetText(std::string_view source) {
  if (!HasLetter(source)) {
    SetRawText(source);
    return;
  }
  if (translated_ && source == source_) {
    FollowLanguage();
    return;
  }
  compose_ = nullptr;
  source_.assign(source);
  translated_ = true;
  Engine* engine = Engine::Current();
  language_ = engine != nullptr ? engine->translator().version() : 0;
  text_.assign(engine != nullptr ? engine->translator().Translate(source_) : source_.c_str());
  dirty_ = true;
}

void Text::SetRawText(std::string_view text) {
  compose_ = nullptr;
  if (!translated_ && text == text_) return;
  translated_ = false;
  source_.clear();
  text_.assign(text);
  dirty_ = true;
}

void Text::SetComposedText(std::function<std::string()> compose) {
  SetRawText(compose ? compose() : std::string());
  compose_ = std::move(compose);
  Engine* engine = Engine::Current();
  language_ = engine != nullptr ? engine->translator().version() : 0;
}

const std::string& Text::text() const {
  FollowLanguage();
  return text_;
}

void Text::FollowLanguage() const {
  if (!translated_ && !compose_) return;
  Engine* engine = Engine::Current();
  if (engine == nullptr || engine->translator().version() == language_) return;
  language_ = engine->translator().version();
  if (compose_) {
    std::string shown = compose_();
    if (shown == text_) return;
    text_ = std::move(shown);
  } else {
    const char* shown = engine->translator().Translate(source_);
    if (shown == text_) return;
    text_.assign(shown);
  }
  dirty_ = true;
}

void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void Text::ForceMeshUpdate() {
  dirty_ = true;
  Layout();
}

const TextInfo& Text::textInfo() {
  FollowLanguage();
  if (dirty_ || transform().size() != laidOutSize_) Layout();
  return info_;
}

TextInfo& Text::mutableTextInfo() {
  textInfo();
  return info_;
}

Vec2 Text::preferredSize() {
  textInfo();
  return blockSize_;
}

namespace {
// Parses a "<color=#RRGGBB>" or "#RRGGBBAA" tag value.
bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
  unsigned value = 0;
  for (std::size_t i = 1; i < hex.size(); ++i) {
    const char c = hex[i];
    unsigned d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * 16 + d;
  }
  if (hex.size() == 7) {
    out = Color::FromHex(value);
  } else {
    out = Color::FromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
  }
  return true;
}

// Recognises a rich-text tag at text[i]; on success moves i past it and updates the colour stack.
bool ConsumeTag(std::string_view text, std::size_t& i, std::vector<Color>& colors, int& boldDepth) {
  if (text[i] != '<') return false;
  const std::size_t close = text.find('>', i);
  if (close == std::string_view::npos) return false;
  const std::string_view tag = text.substr(i + 1, close - i - 1);
  if (tag.rfind("color=", 0) == 0) {
    Color c;
    std::string_view value = tag.substr(6);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (!ParseHexColor(value, c)) return false;
    colors.push_back(c);
  } else if (tag == "/color") {
    if (!colors.empty()) colors.pop_back();
  } else if (tag == "b") {
    ++boldDepth;
  } else if (tag == "/b") {
    if (boldDepth > 0) --boldDepth;
  } else {
    return false;
  }
  i = close + 1;
  return true;
}
}  // namespace

std::string Text::parsedText() const {
  FollowLanguage();
  std::string out;
  std::vector<Color> colors;
  int bold = 0;
  std::size_t i = 0;
  while (i < text_.size()) {
    if (richText && ConsumeTag(text_, i, colors, bold)) continue;
    out += text_[i++];
  }
  return out;
}

void Text::Layout() {
  dirty_ = false;
  laidOutSize_ = transform().size();
  info_.characters.clear();
  info_.colorsOverridden = false;
  lineStarts_.clear();

  Engine* engine = Engine::Current();
  const TextMetrics& metrics = engine ? engine->textMetrics() : DefaultMetrics();
  const float lineHeight = metrics.LineHeight(fontSize_) * lineSpacing;
  const float ascent = metrics.Ascent(fontSize_);
  const float descent = metrics.Descent(fontSize_);
  const float maxWidth = laidOutSize_.x;

  // Pass 1: characters with advances, x positions and line breaks (x is kept in vertices[0].x).
  thread_local std::vector<Color> colorStack;
  colorStack.clear();
  int boldDepth = 0;
  float penX = 0;
  int line = 0;
  std::size_t lastBreak = std::string::npos;  // index in characters of the last space on the line
  lineStarts_.push_back(0);
  std::size_t i = 0;
  while (i < text_.size()) {
    if (richText && ConsumeTag(text_, i, colorStack, boldDepth)) continue;
    const char32_t c = NextCodepoint(text_, i);
    CharacterInfo ch;
    ch.character = c;
    ch.isVisible = !IsWhiteSpace(c);
    ch.hasRichColor = !colorStack.empty();
    if (ch.hasRichColor) ch.richColor = colorStack.back();
    const bool isBold = bold || boldDepth > 0;
    ch.bold = isBold;
    const float advance = c == '\n' ? 0 : metrics.Advance(c, fontSize_, isBold);
    if (c == '\n') {
      ch.line = line;
      ch.vertices[0].x = penX;
      ch.vertices[2].x = penX;
      info_.characters.push_back(ch);
      ++line;
      penX = 0;
      lastBreak = std::string::npos;
      lineStarts_.push_back(info_.characters.size());
      continue;
    }
    if (wordWrap && maxWidth > 0 && penX + advance > maxWidth && c != ' ' &&
        lastBreak != std::string::npos) {
      // Move the word after the last space to a new line.
      const std::size_t wordStart = lastBreak + 1;
      // The word may be just beginning with this character.
      const float shift =
          wordStart < info_.characters.size() ? info_.characters[wordStart].vertices[0].x : penX;
      ++line;
      for (std::size_t k = wordStart; k < info_.characters.size(); ++k) {
        info_.characters[k].line = line;
        info_.characters[k].vertices[0].x -= shift;
        info_.characters[k].vertices[2].x -= shift;
      }
      penX -= shift;
      lineStarts_.push_back(wordStart);
      lastBreak = std::string::npos;
    }
    ch.line = line;
    ch.vertices[0].x = penX;
    ch.vertices[2].x = penX + advance;
    if (c == ' ') lastBreak = info_.characters.size();
    info_.characters.push_back(ch);
    penX += advance;
  }
  info_.lineCount = line + 1;

  // Pass 2: line widths (trailing spaces do not count), alignment and final vertices.
  const Rect r = transform().rect();
  const int h = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
  const int v = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  const float blockHeight = lineHeight * static_cast<float>(info_.lineCount);
  float top = r.y + r.h;
  if (v == 1) top = r.y + (r.h + blockHeight) / 2;
  if (v == 2) top = r.y + blockHeight;
  float widest = 0;
  for (std::size_t l = 0; l < lineStarts_.size(); ++l) {
    const std::size_t begin = lineStarts_[l];
    const std::size_t end =
        l + 1 < lineStarts_.size() ? lineStarts_[l + 1] : info_.characters.size();
    float width = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const CharacterInfo& ch = info_.characters[k];
      if (ch.character != ' ' && ch.character != '\n') width = std::max(width, ch.vertices[2].x);
    }
    widest = std::max(widest, width);
    float left = r.x;
    if (h == 1) left = r.x + (r.w - width) / 2;
    if (h == 2) left = r.x + r.w - width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(l);
    for (std::size_t k = begin; k < end; ++k) {
      CharacterInfo& ch = info_.characters[k];
      const float x0 = left + ch.vertices[0].x;
      const float x1 = left + ch.vertices[2].x;
      ch.vertices = {Vec2{x0, baseline - descent}, Vec2{x0, baseline + ascent},
                     Vec2{x1, baseline + ascent}, Vec2{x1, baseline - descent}};
      const Color c = ch.hasRichColor ? ch.richColor.WithAlpha(ch.richColor.a * color.a) : color;
      ch.colors = {c, c, c, c};
    }
  }
  blockSize_ = {widest, blockHeight};
}

void Text::Inspect(nlohmann::ordered_json& out) const {
  Graphic::Inspect(out);
  out["text"] = text();
  out["fontSize"] = fontSize_;
  if (maxVisibleCharacters >= 0) out["maxVisibleCharacters"] = maxVisibleCharacters;
}

}  // namespace engine
