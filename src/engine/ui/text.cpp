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
constexpr std::size_t kShortText = 4;  // characters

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

void Text::ExpectTexts(std::vector<std::string> sources) {
  expected_ = {std::move(sources), expected_.serial + 1};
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

namespace {

// What placing characters on lines needs of a label.
struct LineStyle {
  const TextMetrics& metrics;
  float fontSize;
  bool bold;
  bool richText;
  float wrapWidth;  // 0: no wrapping
};

// Where the next character goes while characters are placed on lines.
struct Pen {
  float x = 0;
  int line = 0;
  std::size_t lastSpace = std::string::npos;  // index in characters of the last space on the line
};

CharacterInfo StyledCharacter(char32_t c, const std::vector<Color>& colorStack, bool bold) {
  CharacterInfo ch;
  ch.character = c;
  ch.isVisible = !IsWhiteSpace(c);
  ch.hasRichColor = !colorStack.empty();
  if (ch.hasRichColor) ch.richColor = colorStack.back();
  ch.bold = bold;
  return ch;
}

// A line feed stays at the end of its line, with no width; the pen starts the next line.
void BreakLine(CharacterInfo ch, Pen& pen, std::vector<CharacterInfo>& chars,
               std::vector<std::size_t>& lineStarts) {
  ch.line = pen.line;
  ch.vertices[0].x = pen.x;
  ch.vertices[2].x = pen.x;
  chars.push_back(ch);
  ++pen.line;
  pen.x = 0;
  pen.lastSpace = std::string::npos;
  lineStarts.push_back(chars.size());
}

// Moves the word after the line's last space to a new line.
void WrapWord(Pen& pen, std::vector<CharacterInfo>& chars, std::vector<std::size_t>& lineStarts) {
  const std::size_t wordStart = pen.lastSpace + 1;
  // The word may be just beginning with this character.
  const float shift = wordStart < chars.size() ? chars[wordStart].vertices[0].x : pen.x;
  ++pen.line;
  for (std::size_t k = wordStart; k < chars.size(); ++k) {
    chars[k].line = pen.line;
    chars[k].vertices[0].x -= shift;
    chars[k].vertices[2].x -= shift;
  }
  pen.x -= shift;
  lineStarts.push_back(wordStart);
  pen.lastSpace = std::string::npos;
}

// The first pass: each character with its line and its x range on the line (kept in
// vertices[0].x and vertices[2].x); returns the number of lines.
int PlaceOnLines(std::string_view text, const LineStyle& style, std::vector<CharacterInfo>& chars,
                 std::vector<std::size_t>& lineStarts) {
  thread_local std::vector<Color> colorStack;
  colorStack.clear();
  int boldDepth = 0;
  Pen pen;
  lineStarts.push_back(0);
  std::size_t i = 0;
  while (i < text.size()) {
    if (style.richText && ConsumeTag(text, i, colorStack, boldDepth)) continue;
    const char32_t c = NextCodepoint(text, i);
    CharacterInfo ch = StyledCharacter(c, colorStack, style.bold || boldDepth > 0);
    if (c == '\n') {
      BreakLine(ch, pen, chars, lineStarts);
      continue;
    }
    const float advance = style.metrics.Advance(c, style.fontSize, ch.bold);
    if (style.wrapWidth > 0 && pen.x + advance > style.wrapWidth && c != ' ' &&
        pen.lastSpace != std::string::npos) {
      WrapWord(pen, chars, lineStarts);
    }
    ch.line = pen.line;
    ch.vertices[0].x = pen.x;
    ch.vertices[2].x = pen.x + advance;
    if (c == ' ') pen.lastSpace = chars.size();
    chars.push_back(ch);
    pen.x += advance;
  }
  return pen.line + 1;
}

// What aligning the lines in the label's rectangle needs.
struct BlockStyle {
  Rect rect;
  TextAnchor alignment;
  float lineHeight;
  float ascent;
  float descent;
  Color color;  // of characters outside a colour tag
};

// The top of the first line for the vertical alignment.
float BlockTop(const BlockStyle& style, float blockHeight) {
  const Rect& r = style.rect;
  const int v = static_cast<int>(style.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  if (v == 1) return r.y + (r.h + blockHeight) / 2;
  if (v == 2) return r.y + blockHeight;
  return r.y + r.h;
}

// The left edge of a line of that width for the horizontal alignment.
float LineLeft(const BlockStyle& style, float width) {
  const Rect& r = style.rect;
  const int h = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
  if (h == 1) return r.x + (r.w - width) / 2;
  if (h == 2) return r.x + r.w - width;
  return r.x;
}

// Trailing spaces and the line feed do not count.
float LineWidth(const std::vector<CharacterInfo>& chars, std::size_t begin, std::size_t end) {
  float width = 0;
  for (std::size_t k = begin; k < end; ++k) {
    const CharacterInfo& ch = chars[k];
    if (ch.character != ' ' && ch.character != '\n') width = std::max(width, ch.vertices[2].x);
  }
  return width;
}

// Final vertices and colours of one line's characters.
void PlaceLine(std::vector<CharacterInfo>& chars, std::size_t begin, std::size_t end, float left,
               float baseline, const BlockStyle& style) {
  for (std::size_t k = begin; k < end; ++k) {
    CharacterInfo& ch = chars[k];
    const float x0 = left + ch.vertices[0].x;
    const float x1 = left + ch.vertices[2].x;
    ch.vertices = {Vec2{x0, baseline - style.descent}, Vec2{x0, baseline + style.ascent},
                   Vec2{x1, baseline + style.ascent}, Vec2{x1, baseline - style.descent}};
    const Color c =
        ch.hasRichColor ? ch.richColor.WithAlpha(ch.richColor.a * style.color.a) : style.color;
    ch.colors = {c, c, c, c};
  }
}

// The second pass: each line aligned in the rectangle; returns the widest line's width.
float AlignLines(std::vector<CharacterInfo>& chars, const std::vector<std::size_t>& lineStarts,
                 const BlockStyle& style, float blockHeight) {
  const float top = BlockTop(style, blockHeight);
  float widest = 0;
  for (std::size_t l = 0; l < lineStarts.size(); ++l) {
    const std::size_t begin = lineStarts[l];
    const std::size_t end = l + 1 < lineStarts.size() ? lineStarts[l + 1] : chars.size();
    const float width = LineWidth(chars, begin, end);
    widest = std::max(widest, width);
    const float baseline = top - style.ascent - style.lineHeight * static_cast<float>(l);
    PlaceLine(chars, begin, end, LineLeft(style, width), baseline, style);
  }
  return widest;
}

}  // namespace

void Text::Layout() {
  dirty_ = false;
  laidOutSize_ = transform().size();
  info_.characters.clear();
  // Room for a short text from the first layout: a score or count that grows a digit later (9 to
  // 10) then lays out without allocating in the middle of play.
  info_.characters.reserve(kShortText);
  info_.colorsOverridden = false;
  lineStarts_.clear();

  Engine* engine = Engine::Current();
  const TextMetrics& metrics = engine ? engine->textMetrics() : DefaultMetrics();
  const LineStyle lines{.metrics = metrics,
                        .fontSize = fontSize_,
                        .bold = bold,
                        .richText = richText,
                        .wrapWidth = wordWrap ? laidOutSize_.x : 0};
  info_.lineCount = PlaceOnLines(text_, lines, info_.characters, lineStarts_);

  const float lineHeight = metrics.LineHeight(fontSize_) * lineSpacing;
  const BlockStyle block{.rect = transform().rect(),
                         .alignment = alignment,
                         .lineHeight = lineHeight,
                         .ascent = metrics.Ascent(fontSize_),
                         .descent = metrics.Descent(fontSize_),
                         .color = color};
  const float blockHeight = lineHeight * static_cast<float>(info_.lineCount);
  blockSize_ = {AlignLines(info_.characters, lineStarts_, block, blockHeight), blockHeight};
}

void Text::Inspect(nlohmann::ordered_json& out) const {
  Graphic::Inspect(out);
  out["text"] = text();
  out["fontSize"] = fontSize_;
  if (maxVisibleCharacters >= 0) out["maxVisibleCharacters"] = maxVisibleCharacters;
}

}  // namespace engine
