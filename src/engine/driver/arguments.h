#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

// Reading a driver command line: its words, its free text and the values commands take.
namespace engine::driver {

// One command line as its handler sees it.
struct Line {
  std::vector<std::string> words;  // split at blanks; words[0] is the command's name
  // The text after the name and one blank, kept as typed for paths, free text and JSON.
  std::string_view rest;
  std::string_view usage;  // the command's, for its usage error
};

// Splits a line (trailing blanks and a carriage return dropped). `rest` points into `text`.
Line SplitLine(std::string_view text);

// JSON values separated by blanks ("1 true \"two words\""); false when one is not JSON.
bool ParseJsonValues(std::string_view text, nlohmann::json& out);
// A finite number written in full ("1.5", "1e3"); nothing may follow it.
bool ParseNumber(const std::string& text, double& out);
// A whole number of zero or more written as a number ("3", "3.0", "1e1").
bool ParseCount(const std::string& text, double& out);
// The key names of `key`: escape, return or enter, backspace, tab, arrows, space, p, 1 to 8.
bool ParseKey(const std::string& name, Key& key);
// The controller buttons of `pad`: a, b, x, y, start, back and the D-pad's arrows.
bool ParsePadButton(const std::string& name, PadButton& button);

}  // namespace engine::driver
