/*
 * Checks a JSON text and reads typed members out of it, reporting unusable input by throwing
 * ApiError::BadRequest. ParseJsonBody runs the raw-text checks first, so the parser does not see a
 * body that is nested too deeply. The parsed value then goes to RequireObject and the member
 * readers, which look a name up and test its type before converting it. The functions share no
 * state.
 */
#include "http/JsonBody.h"

#include "core/ApiError.h"

namespace tintrix::server {

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets behind it are not counted.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // The scan stops at the first bracket past the limit: with limit 1, "[[1]]" returns 2 at the
      // second bracket.
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

void RequireJsonText(std::string_view body, int maxDepth) {
  // The parser takes a NUL for the end of the text and would ignore whatever follows it; JSON
  // text never holds one (inside strings it must be escaped).
  if (body.find('\0') != std::string_view::npos) {
    throw ApiError::BadRequest("INVALID_JSON", "The body holds a NUL byte.");
  }
  if (JsonNestingDepth(body, maxDepth) > maxDepth) {
    throw ApiError::BadRequest(
        "INVALID_JSON", "The JSON is nested deeper than " + std::to_string(maxDepth) + " levels.");
  }
}

nlohmann::ordered_json ParseJsonBody(std::string_view body, int maxDepth) {
  RequireJsonText(body, maxDepth);
  // The final false turns parser exceptions off; a syntax error comes back as a discarded value
  // instead.
  auto value = nlohmann::ordered_json::parse(body, nullptr, false);
  if (value.is_discarded())
    throw ApiError::BadRequest("INVALID_JSON", "The body is not valid JSON.");
  return value;
}

const nlohmann::ordered_json& RequireObject(const nlohmann::ordered_json& body) {
  if (!body.is_object()) {
    throw ApiError::BadRequest("INVALID_ARGUMENT", "The body must be a JSON object.");
  }
  return body;
}

std::string RequireString(const nlohmann::ordered_json& object, const char* member) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_string()) {
    throw ApiError::BadRequest("INVALID_ARGUMENT",
                               std::string("\"") + member + "\" must be a string.");
  }
  return found->get<std::string>();
}

std::int64_t RequireInteger(const nlohmann::ordered_json& object, const char* member) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_number_integer()) {
    throw ApiError::BadRequest("INVALID_ARGUMENT",
                               std::string("\"") + member + "\" must be an integer.");
  }
  // The library stores non-negative integers as unsigned, so they need a range test before the
  // cast. 9223372036854775808 is one above INT64_MAX and is refused; negative numbers take the
  // signed path below.
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(INT64_MAX)) {
      throw ApiError::BadRequest("INVALID_ARGUMENT",
                                 std::string("\"") + member + "\" is out of range.");
    }
    return static_cast<std::int64_t>(value);
  }
  return found->get<std::int64_t>();
}

std::string OptionalString(const nlohmann::ordered_json& object, const char* member) {
  const auto found = object.find(member);
  // A missing member and an explicit null both give "", so the caller cannot tell them from an
  // empty string.
  if (found == object.end() || found->is_null()) return {};
  if (!found->is_string()) {
    throw ApiError::BadRequest("INVALID_ARGUMENT",
                               std::string("\"") + member + "\" must be a string.");
  }
  return found->get<std::string>();
}

}  // namespace tintrix::server
