#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/ApiError.h"
#include "nodes/NodeDocument.h"

namespace tintrix::server {
namespace {

NodeValue Parse(const std::string& text) {
  return NodeValue::Parse(text, 32);
}

std::string At(const NodeDocument& document, const NodeDocument::Path& path) {
  const NodeValue* value = document.Get(path);
  return value == nullptr ? "null" : value->Dump();
}

TEST(NodeDocument, SetCreatesTheObjectsOnItsPath) {
  NodeDocument document;
  document.Set({"Data", "UserStats", "BestStreak"}, Parse("4"));
  EXPECT_EQ(document.Root().Dump(), R"({"Data":{"UserStats":{"BestStreak":4}}})");
  EXPECT_EQ(At(document, {"Data", "UserStats"}), R"({"BestStreak":4})");
}

TEST(NodeDocument, NullRemovesAndMissingReadsAsNull) {
  NodeDocument document(Parse(R"({"a":{"b":1,"c":2}})"));
  document.Set({"a", "b"}, NodeValue());
  EXPECT_EQ(document.Root().Dump(), R"({"a":{"c":2}})");
  EXPECT_EQ(At(document, {"a", "b"}), "null");
  EXPECT_EQ(At(document, {"x", "y"}), "null");
  document.Set({"x", "y"}, NodeValue());  // removing what is not there adds nothing
  EXPECT_EQ(document.Root().Dump(), R"({"a":{"c":2}})");
}

TEST(NodeDocument, AWriteBelowALeafReplacesTheLeaf) {
  NodeDocument document(Parse(R"({"a":5,"b":[1,2]})"));
  document.Set({"a", "x"}, Parse("1"));
  EXPECT_EQ(At(document, {"b", "0"}), "null");  // arrays are leaves
  document.Set({"b", "0"}, Parse("true"));
  EXPECT_EQ(document.Root().Dump(), R"({"a":{"x":1},"b":{"0":true}})");
}

TEST(NodeDocument, ReplacingKeepsTheMemberPlace) {
  NodeDocument document(Parse(R"({"first":1,"second":2,"third":3})"));
  document.Set({"first"}, Parse("9"));
  document.Set({"second"}, NodeValue());
  document.Set({"second"}, Parse("[]"));  // a removed member comes back last
  EXPECT_EQ(document.Root().Dump(), R"({"first":9,"third":3,"second":[]})");
}

TEST(NodeDocument, StorableValuesHaveValidKeysAndFitTheDepth) {
  EXPECT_NO_THROW(NodeDocument::RequireStorable(Parse(R"({"a":{"b":[1]}})"), 0, 3));
  EXPECT_THROW(NodeDocument::RequireStorable(Parse(R"({"a":{"b":[1]}})"), 1, 3), ApiError);
  for (const char* bad :
       {R"({"a.b":1})", R"({"":1})", R"({"x":{"$y":1}})", R"([{"a/b":1}])", R"({"..":1})"}) {
    EXPECT_THROW(NodeDocument::RequireStorable(Parse(bad), 0, 8), ApiError) << bad;
  }
}

// Values read back exactly as sent, where a generic JSON library would re-encode numbers.
TEST(NodeValue, KeepsNumbersAsWritten) {
  for (const char* text :
       {"123456789012345678901234567890", "-98765432109876543210", "18446744073709551616", "2.0",
        "1e3", "-0.5E-7", "1.10", "9223372036854775807", "-9223372036854775808", "0"}) {
    EXPECT_EQ(Parse(text).Dump(), text);
    const std::string member = std::string(R"({"n":)") + text + "}";
    EXPECT_EQ(Parse(member).Dump(), member);
  }
}

// Strings and keys come out as the server's JSON library writes them, so stored nodes read
// the same as before.
TEST(NodeValue, EscapesStringsAsTheJsonLibraryDoes) {
  for (const char* text :
       {R"("plain")", R"("q\"b\\s\/")", R"("\u0001\u001f\b\f\n\r\t")", R"("\u00e9\ud83c\udfa8")",
        R"({"k\"ey{1},":"v\\al\"ue}","\u007f":"x"})", R"([null,true,false,{},[],"",{"a":[{}]}])"}) {
    EXPECT_EQ(Parse(text).Dump(), nlohmann::ordered_json::parse(text).dump()) << text;
  }
}

TEST(NodeValue, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
  EXPECT_EQ(Parse(R"({"a":1,"b":2,"a":3})").Dump(), R"({"a":3,"b":2})");
}

TEST(NodeValue, RefusesWhatIsNotJsonOrTooDeep) {
  using namespace std::string_literals;
  for (const std::string& text : {""s, "{"s, "[1,]"s, "{\"a\":1}x"s, "{}\0"s, "\"\xff\""s, "1e999"s,
                                  "{\"a\" 1}"s, std::string(40, '[') + std::string(40, ']')}) {
    EXPECT_THROW(NodeValue::Parse(text, 32), ApiError) << text;
  }
  EXPECT_NO_THROW(NodeValue::Parse(std::string(32, '[') + std::string(32, ']'), 32));
}

// Many members: lookups, replacements and removals by key, in order.
TEST(NodeValue, AWideObjectKeepsItsOrderThroughChanges) {
  NodeValue object = NodeValue::Object();
  for (int i = 0; i < 5000; ++i)
    object.Member("k" + std::to_string(i)) = NodeValue::Scalar(std::to_string(i));
  for (int i = 0; i < 5000; i += 2)
    object.Erase("k" + std::to_string(i));
  object.Member("k4999") = NodeValue::Scalar("\"last\"");
  ASSERT_EQ(object.Size(), 2500u);
  ASSERT_NE(object.Find("k1"), nullptr);
  EXPECT_EQ(object.Find("k1")->Dump(), "1");
  EXPECT_EQ(object.Find("k2"), nullptr);
  const NodeValue copy = object;  // copies keep their own index
  object.Erase("k1");
  EXPECT_EQ(copy.Find("k1")->Dump(), "1");
  const std::string text = copy.Dump();
  EXPECT_EQ(text.rfind(R"({"k1":1,"k3":3,)", 0), 0u);
  EXPECT_TRUE(text.ends_with(R"(,"k4997":4997,"k4999":"last"})")) << text.substr(text.size() - 40);
}

}  // namespace
}  // namespace tintrix::server
