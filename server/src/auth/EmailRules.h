#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tintrix::server {

// A plain address "local@domain.tld" of printable ASCII, at most 254 characters.
bool IsValidEmail(std::string_view email);
// E-mail addresses are unique without regard to letter case.
std::string NormalizeEmail(std::string_view email);
// Length in Unicode code points (the weak-password rule counts characters, not bytes);
// invalid UTF-8 bytes count one each.
std::size_t CodePointCount(std::string_view text);
// Well-formed UTF-8 without control characters.
bool IsPrintableUtf8(std::string_view text);

}  // namespace tintrix::server
