/*
 * Checks and normalizes the text of accounts: e-mail addresses, the length of a text in
 * characters, and whether it is printable UTF-8. The functions keep no state and work on views
 * without changing them.
 */
#include "auth/EmailRules.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/utf.h"

namespace tintrix::server {
namespace {

// The cast matters: isalnum is undefined for negative char values, which non-ASCII bytes have
// where char is signed.
bool IsLocalChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  constexpr std::string_view kAllowed = "!#$%&'*+-/=?^_`{|}~.";
  return kAllowed.find(c) != std::string_view::npos;
}

// One part of the domain between dots. Empty labels fail here, which also rules out doubled,
// leading and trailing dots in the domain.
bool IsValidLabel(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
    return false;
  }
  return std::all_of(label.begin(), label.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  });
}

}  // namespace

bool IsValidEmail(std::string_view email) {
  if (email.size() > 254) return false;
  const auto at = email.find('@');
  if (at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view local = email.substr(0, at);
  const std::string_view domain = email.substr(at + 1);
  if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
      local.find("..") != std::string_view::npos ||
      !std::all_of(local.begin(), local.end(), IsLocalChar)) {
    return false;
  }
  std::size_t labels = 0;
  std::size_t start = 0;
  // Holds the label read most recently, so after the loop it is the top-level one. For "a.b.co"
  // the loop counts 3 labels and ends with "co".
  std::string_view last;
  while (true) {
    const auto dot = domain.find('.', start);
    last =
        domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!IsValidLabel(last)) return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels >= 2 && last.size() >= 2 && std::all_of(last.begin(), last.end(), [](char c) {
           return std::isalpha(static_cast<unsigned char>(c));
         });
}

std::string NormalizeEmail(std::string_view email) {
  std::string out(email);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the bytes C3 A9 count as
// one.
std::size_t CodePointCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool IsPrintableUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    const std::optional<char32_t> code = engine::ReadCodepoint(text, i);
    if (!code) return false;
    // ReadCodepoint moves i forward, so the difference is the number of bytes used. An overlong
    // form spends more than its value needs: C1 81 would give 0x41, which fits in one byte.
    const std::size_t length = i - at;
    const bool overlong = (length == 2 && *code < 0x80) || (length == 3 && *code < 0x800) ||
                          (length == 4 && *code < 0x10000);
    const bool control = *code < 0x20 || (*code >= 0x7f && *code < 0xA0);
    if (overlong || control || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) {
      return false;
    }
  }
  return true;
}

}  // namespace tintrix::server
