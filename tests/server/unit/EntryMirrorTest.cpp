#include <gtest/gtest.h>

#include <string>

#include "leaderboards/LeaderboardIndex.h"

namespace tintrix::server {
namespace {

using Mirror = LeaderboardIndex::Mirror;
using Key = BoardIndex::Key;

EntryRecord Entry(const std::string& owner, const std::string& name, std::int64_t score, Key key) {
  return {owner, name, score, "", key};
}

// Every owner names the record it maps to, and only live records.
void ExpectConsistent(const Mirror& m) {
  for (const auto& [owner, key] : m.byOwner) {
    const auto found = m.byKey.find(key);
    ASSERT_NE(found, m.byKey.end()) << owner;
    EXPECT_EQ(found->second.owner, owner);
    EXPECT_EQ(owner.data(), found->second.owner.data()) << "the id is stored once";
  }
}

TEST(EntryMirror, FollowsMovesRenamesAndDeletionsInLogOrder) {
  Mirror m;
  const std::string ann = "ann-uid-0000000000000000000001";  // longer than small-string storage
  m.Place({-10, 1}, Entry(ann, "Ann", 10, {-10, 1}));
  m.Place({-20, 2}, Entry("bob", "Bob", 20, {-20, 2}));
  // A move: the old place goes, the new one comes.
  m.Remove({-10, 1});
  m.Place({-30, 3}, Entry(ann, "Ann", 30, {-30, 3}));
  ExpectConsistent(m);
  EXPECT_EQ(m.byOwner.at(ann), (Key{-30, 3}));
  // A rename in place.
  m.Remove({-30, 3});
  m.Place({-30, 3}, Entry(ann, "Anne", 30, {-30, 3}));
  EXPECT_EQ(m.byKey.at({-30, 3}).name, "Anne");
  // The owner's new place arrives while an older one is still held (its row comes later).
  m.Place({-40, 4}, Entry(ann, "Anne", 40, {-40, 4}));
  ExpectConsistent(m);
  EXPECT_EQ(m.byOwner.at(ann), (Key{-40, 4}));
  m.Remove({-30, 3});  // the late row: the owner keeps its newer place
  ExpectConsistent(m);
  EXPECT_EQ(m.byOwner.at(ann), (Key{-40, 4}));
  // A deletion.
  m.Remove({-20, 2});
  EXPECT_EQ(m.byOwner.count("bob"), 0u);
  EXPECT_EQ(m.byKey.size(), 1u);
  ExpectConsistent(m);
}

}  // namespace
}  // namespace tintrix::server
