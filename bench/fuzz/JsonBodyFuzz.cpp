// Any bytes as a JSON request body: both readers must agree on what is JSON, neither may
// fail other than with ApiError, and a node value must read back exactly as it writes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ApiError.h"
#include "http/JsonBody.h"
#include "nodes/NodeDocument.h"
#include "nodes/NodeValue.h"

using tintrix::server::ApiError;
using tintrix::server::NodeDocument;
using tintrix::server::NodeValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kDepth = 32;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  bool generic = false;
  try {
    tintrix::server::ParseJsonBody(body, kDepth);
    generic = true;
  } catch (const ApiError&) {
  }
  bool node = false;
  try {
    const NodeValue value = NodeValue::Parse(body, kDepth);
    node = true;
    const std::string written = value.Dump();
    if (NodeValue::Parse(written, kDepth).Dump() != written) std::abort();
    if (value.Depth() > static_cast<std::size_t>(kDepth)) std::abort();
    try {
      NodeDocument::RequireStorable(value, 0, kDepth);
      NodeDocument document;
      document.Set({"a", "b"}, value);
      document.Set({"a", "b", "c"}, NodeValue());
      document.Root().Dump();
    } catch (const ApiError&) {
    }
  } catch (const ApiError&) {
  }
  if (generic != node) std::abort();
  return 0;
}
