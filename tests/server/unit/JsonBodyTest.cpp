#include <gtest/gtest.h>

#include "core/ApiError.h"
#include "http/JsonBody.h"

namespace tintrix::server {
namespace {

TEST(JsonNestingDepth, CountsContainersAndSkipsStrings) {
  EXPECT_EQ(JsonNestingDepth("1", 10), 0);
  EXPECT_EQ(JsonNestingDepth("{\"a\":[1,{\"b\":2}]}", 10), 3);
  EXPECT_EQ(JsonNestingDepth("{\"a\":\"[[[[{{{{\"}", 10), 1);
  EXPECT_EQ(JsonNestingDepth("[\"\\\"[[[\"]", 10), 1);  // escaped quote inside a string
}

TEST(ParseJsonBody, KeepsMemberOrderAndIntegers) {
  const auto value = ParseJsonBody(R"({"z":1,"a":2.5,"m":3})", 8);
  EXPECT_EQ(value.dump(), R"({"z":1,"a":2.5,"m":3})");
  EXPECT_TRUE(value["z"].is_number_integer());
}

TEST(ParseJsonBody, RefusesNestingBeyondTheLimitBeforeParsing) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  try {
    ParseJsonBody(deep, 32);
    FAIL() << "accepted";
  } catch (const ApiError& error) {
    EXPECT_EQ(error.Status(), 400);
    EXPECT_EQ(error.Code(), "INVALID_JSON");
  }
  EXPECT_NO_THROW(ParseJsonBody(std::string(32, '[') + std::string(32, ']'), 32));
}

TEST(ParseJsonBody, RefusesMalformedText) {
  using namespace std::string_literals;
  for (const std::string& text :
       {""s, "{"s, "{\"a\":}"s, "[1,]"s, "nul"s, "{\"a\":1}x"s, "\"\xff\""s, "{}\0"s,
        "{\"a\":1}\0{\"b\":2}"s, "\0"s, "[\"a\0\"]"s}) {
    EXPECT_THROW(ParseJsonBody(text, 8), ApiError) << text;
  }
}

TEST(RequireInteger, RefusesOtherTypesAndOutOfRange) {
  const auto body = ParseJsonBody(R"({"f":1.5,"s":"1","big":18446744073709551615,"ok":-3})", 4);
  EXPECT_THROW(RequireInteger(body, "f"), ApiError);
  EXPECT_THROW(RequireInteger(body, "s"), ApiError);
  EXPECT_THROW(RequireInteger(body, "big"), ApiError);
  EXPECT_THROW(RequireInteger(body, "missing"), ApiError);
  EXPECT_EQ(RequireInteger(body, "ok"), -3);
}

}  // namespace
}  // namespace tintrix::server
