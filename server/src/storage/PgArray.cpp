#include "storage/PgArray.h"

namespace tintrix::server {

void PgArray::AddText(std::string_view value) {
  if (!items_.empty()) items_ += ',';
  // Quoted, with quotes and backslashes escaped: the element is taken literally.
  items_ += '"';
  for (const char c : value) {
    if (c == '"' || c == '\\') items_ += '\\';
    items_ += c;
  }
  items_ += '"';
}

void PgArray::AddInteger(std::int64_t value) {
  if (!items_.empty()) items_ += ',';
  items_ += std::to_string(value);
}

}  // namespace tintrix::server
