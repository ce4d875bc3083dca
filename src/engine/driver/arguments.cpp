/*
 * Turns driver command text into words, JSON values, numbers and input codes. SplitLine offers
 * both the word list and the raw remainder, so a command can parse either. The parsers return
 * false on bad input, and the number and JSON ones may have changed their output by then.
 */
#include "engine/driver/arguments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace engine::driver {

namespace {

// Splits "a b  c" into words.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    // Only spaces separate words, and a run of them counts as one; a tab stays inside its word.
    while (i < s.size() && s[i] == ' ')
      ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ')
      ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

Line SplitLine(std::string_view text) {
  // A trailing carriage return would otherwise stick to the last word.
  while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  Line line;
  line.words = Words(text);
  if (line.words.empty()) return line;
  const std::string& name = line.words[0];
  // Only spaces can precede the first word, so find hits the word itself. The rest is a view into
  // the caller's text, which must outlive the Line. Just one space is dropped after the name, so
  // further spacing is kept.
  const std::size_t restAt = text.find(name) + name.size();
  line.rest = text.substr(std::min(restAt, text.size()));
  if (!line.rest.empty() && line.rest.front() == ' ') line.rest.remove_prefix(1);
  return line;
}

bool ParseJsonValues(std::string_view s, nlohmann::json& out) {
  out = nlohmann::json::array();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ')
      ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    if (s[i] == '"') {
      ++j;
      // A backslash skips the character after it, so an escaped quote does not end the string.
      while (j < s.size() && s[j] != '"')
        j += s[j] == '\\' ? 2 : 1;
      ++j;
    } else {
      // An unquoted value ends at the first space, so [1,2] parses but [1, 2] is cut after the
      // comma and fails.
      while (j < s.size() && s[j] != ' ')
        ++j;
    }
    // An unclosed string ends up past the end: for "ab without its closing quote, size 3, j
    // reaches 4.
    if (j > s.size()) return false;
    nlohmann::json v = nlohmann::json::parse(s.substr(i, j - i), nullptr, false);
    if (v.is_discarded()) return false;
    out.push_back(std::move(v));
    i = j;
  }
  return true;
}

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The whole text must be one finite number: "12x", empty text, "inf" and "nan" are refused.
  return end != text.c_str() && *end == '\0' && std::isfinite(out);
}

bool ParseCount(const std::string& text, double& out) {
  // "3" and "3.0" pass; "2.5" and "-1" do not.
  return ParseNumber(text, out) && out >= 0 && out == std::floor(out);
}

bool ParseKey(const std::string& name, Key& key) {
  static constexpr std::pair<std::string_view, Key> kNames[] = {{"escape", Key::Escape},
                                                                {"return", Key::Return},
                                                                {"enter", Key::Return},
                                                                {"backspace", Key::Backspace},
                                                                {"tab", Key::Tab},
                                                                {"left", Key::Left},
                                                                {"right", Key::Right},
                                                                {"up", Key::Up},
                                                                {"down", Key::Down},
                                                                {"space", Key::Space},
                                                                {"p", Key::P}};
  for (const auto& [n, k] : kNames) {
    if (name == n) {
      key = k;
      return true;
    }
  }
  // Single digits 1 to 8 are keys, so "0", "9" and "12" are refused.
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '8') {
    key = DigitKey(name[0] - '0');
    return true;
  }
  return false;
}

bool ParsePadButton(const std::string& name, PadButton& button) {
  static constexpr std::pair<std::string_view, PadButton> kNames[] = {
      {"a", PadButton::A},           {"b", PadButton::B},
      {"x", PadButton::X},           {"y", PadButton::Y},
      {"start", PadButton::Start},   {"back", PadButton::Back},
      {"up", PadButton::DpadUp},     {"down", PadButton::DpadDown},
      {"left", PadButton::DpadLeft}, {"right", PadButton::DpadRight}};
  // Names match in lower case only, and "up" here means the pad's direction, not the arrow key of
  // ParseKey.
  for (const auto& [n, b] : kNames) {
    if (name == n) {
      button = b;
      return true;
    }
  }
  return false;
}

}  // namespace engine::driver
