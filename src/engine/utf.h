#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads the code point at `i` and moves `i` past it. A malformed sequence (a stray byte, a lead
// byte without its continuation bytes) moves one byte and reads as nothing. Overlong forms and
// surrogates read as written: a caller that refuses them checks the value and the length read.
std::optional<char32_t> ReadCodepoint(std::string_view text, std::size_t& i);
// The same, with invalid bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& i);
// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codepoint);
// Length in UTF-16 code units, the unit in which text fields count characters.
int Utf16Length(std::string_view utf8);
// Removes the last code point (a backspace).
void PopLastCodepoint(std::string& utf8);
bool IsWhiteSpace(char32_t c);
bool IsNullOrWhiteSpace(std::string_view utf8);

}  // namespace engine
