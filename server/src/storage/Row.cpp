/*
 * Reads a Row's columns as the type the caller asks for, converting between the kinds a Value can
 * hold. Columns are reached through at(), so an index past the end throws std::out_of_range. The
 * optional readers test IsNull first, which keeps a NULL apart from a real 0 or empty string.
 */
#include "storage/Row.h"

#include <charconv>
#include <stdexcept>

namespace tintrix::server {

bool Row::IsNull(std::size_t column) const {
  return std::holds_alternative<std::monostate>(values_.at(column));
}

std::int64_t Row::Int(std::size_t column) const {
  const Value& value = values_.at(column);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  // The cast drops the fraction toward zero: 2.9 reads as 2 and -2.9 as -2.
  if (const auto* d = std::get_if<double>(&value)) return static_cast<std::int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&value)) {
    std::int64_t parsed = 0;
    // Parsing stops at the first non-digit, so "12ab" gives 12; with no leading number, parsed
    // stays 0.
    std::from_chars(s->data(), s->data() + s->size(), parsed);
    return parsed;
  }
  return 0;
}

double Row::Real(std::size_t column) const {
  const Value& value = values_.at(column);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  return 0;
}

std::string Row::Text(std::size_t column) const {
  const Value& value = values_.at(column);
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  // std::to_string writes six decimals, so 0.5 becomes "0.500000".
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return {};
}

std::optional<std::int64_t> Row::OptionalInt(std::size_t column) const {
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

std::optional<std::string> Row::OptionalText(std::size_t column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

}  // namespace tintrix::server
