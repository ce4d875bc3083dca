#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tintrix {

// RFC 4180: a field is quoted when it holds a comma, a quote or a line break, and its quotes are
// doubled. Records end with CRLF.
std::string CsvField(std::string_view value);
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace tintrix
