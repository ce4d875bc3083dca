#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace tintrix::server {
namespace {

TEST(ParseListenAddress, ReadsHostAndPort) {
  const auto v4 = ParseListenAddress("127.0.0.1:8420");
  ASSERT_TRUE(v4);
  EXPECT_EQ(v4->host, "127.0.0.1");
  EXPECT_EQ(v4->port, 8420);
  const auto v6 = ParseListenAddress("[::1]:0");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->port, 0);
}

TEST(ParseListenAddress, RefusesMalformedAddresses) {
  for (const char* text : {"", "8420", "host", ":8420", "host:", "host:70000", "host:12ab",
                           "::1:80", "[::1]80", "[::1]:"}) {
    EXPECT_FALSE(ParseListenAddress(text)) << text;
  }
}

}  // namespace
}  // namespace tintrix::server
