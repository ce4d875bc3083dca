#pragma once

#include <string>
#include <string_view>

#include "http/Response.h"

namespace tintrix::server {

// The status line and header of an answer; a stream is sent chunked.
std::string ResponseHead(const Response& response, bool keepAlive);
// The whole answer: head and, unless `bodyless` (HEAD), body. A HEAD answer keeps the
// Content-Length its body would have. Not for streams.
std::string ResponseBytes(const Response& response, bool keepAlive, bool bodyless);
// One piece of a chunked stream; an empty piece is the end.
std::string Chunk(std::string_view piece);

}  // namespace tintrix::server
