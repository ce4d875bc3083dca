#include <gtest/gtest.h>

#include "core/ApiError.h"
#include "nodes/NodeDocument.h"

namespace tintrix::server {
namespace {

using Json = NodeDocument::Json;

TEST(NodeDocument, SetCreatesTheObjectsOnItsPath) {
  NodeDocument document(nullptr);
  document.Set({"Data", "UserStats", "BestStreak"}, 4);
  EXPECT_EQ(document.Root().dump(), R"({"Data":{"UserStats":{"BestStreak":4}}})");
  EXPECT_EQ(document.Get({"Data", "UserStats"}).dump(), R"({"BestStreak":4})");
}

TEST(NodeDocument, NullRemovesAndMissingReadsAsNull) {
  NodeDocument document(Json::parse(R"({"a":{"b":1,"c":2}})"));
  document.Set({"a", "b"}, nullptr);
  EXPECT_EQ(document.Root().dump(), R"({"a":{"c":2}})");
  EXPECT_TRUE(document.Get({"a", "b"}).is_null());
  EXPECT_TRUE(document.Get({"x", "y"}).is_null());
  document.Set({"x", "y"}, nullptr);  // removing what is not there adds nothing
  EXPECT_EQ(document.Root().dump(), R"({"a":{"c":2}})");
}

TEST(NodeDocument, AWriteBelowALeafReplacesTheLeaf) {
  NodeDocument document(Json::parse(R"({"a":5,"b":[1,2]})"));
  document.Set({"a", "x"}, 1);
  EXPECT_TRUE(document.Get({"b", "0"}).is_null());  // arrays are leaves
  document.Set({"b", "0"}, true);
  EXPECT_EQ(document.Root().dump(), R"({"a":{"x":1},"b":{"0":true}})");
}

TEST(NodeDocument, ReplacingKeepsTheMemberPlace) {
  NodeDocument document(Json::parse(R"({"first":1,"second":2})"));
  document.Set({"first"}, 9);
  EXPECT_EQ(document.Root().dump(), R"({"first":9,"second":2})");
}

TEST(NodeDocument, StorableValuesHaveValidKeysAndFitTheDepth) {
  EXPECT_NO_THROW(NodeDocument::RequireStorable(Json::parse(R"({"a":{"b":[1]}})"), 0, 3));
  EXPECT_THROW(NodeDocument::RequireStorable(Json::parse(R"({"a":{"b":[1]}})"), 1, 3), ApiError);
  for (const char* bad :
       {R"({"a.b":1})", R"({"":1})", R"({"x":{"$y":1}})", R"([{"a/b":1}])", R"({"..":1})"}) {
    EXPECT_THROW(NodeDocument::RequireStorable(Json::parse(bad), 0, 8), ApiError) << bad;
  }
}

}  // namespace
}  // namespace tintrix::server
