/*
 * Tests the ordered index behind leaderboards, mainly by applying the same random inserts and
 * erases to it and to a std::set and comparing size, rank and page. Two small tests cover the
 * edges: pages past the end, repeated inserts and erasing an absent key.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

#include "leaderboards/BoardIndex.h"

namespace tintrix::server {
namespace {

// The index must agree with a plain sorted set after any mix of inserts and erases,
// including ties in score told apart by sequence.
TEST(BoardIndex, AgreesWithASortedSetUnderRandomChanges) {
  // The fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937 random(7);
  BoardIndex index;
  std::set<BoardIndex::Key> model;
  std::int64_t seq = 0;
  for (int step = 0; step < 5000; ++step) {
    // Inserts about two times in three so the set grows; an empty one must insert, as there is
    // nothing to erase.
    if (model.empty() || random() % 3 != 0) {
      // Fifty scores, -25 to 24, make ties frequent, while the rising sequence keeps keys unique.
      // The cast comes before the subtraction because unsigned arithmetic would wrap.
      const BoardIndex::Key key{static_cast<std::int64_t>(random() % 50) - 25, ++seq};
      index.Insert(key);
      model.insert(key);
    } else {
      auto victim = model.begin();
      std::advance(victim, static_cast<long>(random() % model.size()));
      // The index goes first, since erasing from the model invalidates victim.
      index.Erase(*victim);
      model.erase(victim);
    }
    if (step % 97 == 0) {
      ASSERT_EQ(index.Size(), model.size());
      // The probe need not be present: Before counts the keys that sort ahead of it, as
      // lower_bound does.
      const BoardIndex::Key probe{static_cast<std::int64_t>(random() % 50) - 25,
                                  static_cast<std::int64_t>(random() % (seq + 1))};
      EXPECT_EQ(index.Before(probe),
                static_cast<std::size_t>(std::distance(model.begin(), model.lower_bound(probe))));
      const std::size_t skip = model.empty() ? 0 : random() % model.size();
      auto from = model.begin();
      std::advance(from, static_cast<long>(skip));
      std::vector<BoardIndex::Key> expected;
      for (auto it = from; it != model.end() && expected.size() < 10; ++it)
        expected.push_back(*it);
      EXPECT_EQ(index.Range(skip, 10), expected);
    }
  }
}

TEST(BoardIndex, RangeBeyondTheEndIsEmpty) {
  BoardIndex index;
  index.Insert({1, 1});
  // With one key, position 1 is already past the end.
  EXPECT_TRUE(index.Range(1, 10).empty());
  EXPECT_EQ(index.Range(0, 0).size(), 0u);
}

TEST(BoardIndex, InsertingAPresentKeyAndErasingAnAbsentOneChangeNothing) {
  BoardIndex index;
  index.Insert({5, 1});
  index.Insert({5, 1});
  index.Erase({6, 1});
  EXPECT_EQ(index.Size(), 1u);
}

}  // namespace
}  // namespace tintrix::server
