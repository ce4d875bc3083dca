#pragma once

// Texts the game composes at runtime, in the current language: the English format string is the
// catalogue key, fields are named ({score}) so a translation may reorder them, and counts pick
// the language's plural form. Names, numbers and other data go in as fields, never as keys.
//   TrFormat("Exact time {time} s", fmt::arg("time", "94.66"))
//   TrPluralFormat("{count} life left", "{count} lives left", n, fmt::arg("count", n))

#include <fmt/format.h>

#include <string>

namespace engine {

// The source text in the current language (itself when no game runs or it is English).
const char* Tr(const std::string& source);
const char* TrPlural(const std::string& singular, const std::string& plural, long count);

// Formats a translation; a translation whose fields do not match falls back to the English.
std::string FormatTranslated(const char* translated, const std::string& source,
                             fmt::format_args args);

template <class... Args>
std::string TrFormat(const std::string& source, const Args&... args) {
  return FormatTranslated(Tr(source), source, fmt::make_format_args(args...));
}

template <class... Args>
std::string TrPluralFormat(const std::string& singular, const std::string& plural, long count,
                           const Args&... args) {
  return FormatTranslated(TrPlural(singular, plural, count), count == 1 ? singular : plural,
                          fmt::make_format_args(args...));
}

}  // namespace engine
