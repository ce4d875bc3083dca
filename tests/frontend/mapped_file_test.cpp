/*
 * Checks that a mapped file shows the bytes on disk, that moving it hands the mapping over and
 * that a file with nothing to map gives an empty object with null data.
 */
#include "frontend/mapped_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "driver_session.h"

namespace frontend {
namespace {

std::string Contents(const MappedFile& f) {
  return {reinterpret_cast<const char*>(f.data()), f.size()};
}

TEST(MappedFile, HoldsTheFilesBytesAndMovesThem) {
  testsupport::TempDir dir;
  const auto path = dir.path() / "font.bin";
  // The explicit length keeps the leading zero byte, where a plain C string would end.
  const std::string bytes("\x00\x01ttf\xff tables", 12);
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // file is mapped.
  std::ofstream(path, std::ios::binary) << bytes;
  MappedFile mapped(path);
  EXPECT_EQ(Contents(mapped), bytes);
  MappedFile moved(std::move(mapped));
  EXPECT_EQ(Contents(moved), bytes);
  EXPECT_TRUE(mapped.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  std::filesystem::remove(path);
  EXPECT_EQ(Contents(moved), bytes);  // the mapping outlives the file's name
}

TEST(MappedFile, IsEmptyForAMissingOrEmptyFile) {
  testsupport::TempDir dir;
  std::ofstream(dir.path() / "empty.bin").flush();
  for (const auto& path :
       {dir.path() / "missing.bin", dir.path() / "empty.bin", std::filesystem::path()}) {
    const MappedFile mapped(path);
    EXPECT_TRUE(mapped.empty()) << path;
    EXPECT_EQ(mapped.data(), nullptr) << path;
  }
}

}  // namespace
}  // namespace frontend
