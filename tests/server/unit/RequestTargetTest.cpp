/*
 * Checks how a raw request target becomes a path, decoded segments and a query map, and which
 * strings give no result.
 */
#include <gtest/gtest.h>

#include "http/RequestTarget.h"

namespace tintrix::server {
namespace {

using Segments = std::vector<std::string>;

TEST(RequestTarget, SplitsBeforeDecodingSoEncodedSlashesStayInTheirSegment) {
  const auto target = RequestTarget::Parse("/v1/db/Users/u1/a%2Fb/%2e%2e");
  // Decoding first would split a%2Fb in two. The encoded dots come out as a plain ".." segment and
  // are not resolved.
  ASSERT_TRUE(target);
  EXPECT_EQ(target->segments, (Segments{"v1", "db", "Users", "u1", "a/b", ".."}));
}

TEST(RequestTarget, KeepsEmptySegmentsForTheCallerToRefuse) {
  const auto target = RequestTarget::Parse("/a//b/");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->segments, (Segments{"a", "", "b", ""}));
  // The root gives no segments, while the trailing slash above adds an empty one.
  EXPECT_TRUE(RequestTarget::Parse("/")->segments.empty());
}

TEST(RequestTarget, DecodesTheQuery) {
  const auto target = RequestTarget::Parse("/x?skip=5&name=a+b%21&flag&=ignored");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/x");
  EXPECT_EQ(target->query.at("skip"), "5");
  EXPECT_EQ(target->query.at("name"), "a b!");
  EXPECT_EQ(target->query.at("flag"), "");
  // The fourth pair has an empty name and is dropped.
  EXPECT_EQ(target->query.size(), 3u);
}

TEST(RequestTarget, RefusesBadEscapesAndRelativeTargets) {
  for (const char* bad : {"/a%zz", "/a%2", "/a%", "relative", "", "/x?a=%g0"}) {
    EXPECT_FALSE(RequestTarget::Parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace tintrix::server
