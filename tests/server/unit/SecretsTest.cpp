/*
 * Exercises how server secrets are created, reloaded and refused, and how an operator credential
 * file is read. Each test works on real files in its own temporary folder and sets their modes
 * explicitly, because both loaders judge permissions as well as content. Refusals surface as
 * std::runtime_error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Logger.h"
#include "crypto/Secrets.h"
#include "support/TempDir.h"

namespace tintrix::server {
namespace {

const Logger kQuiet([](LogLevel, std::string_view) {});

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  // Drops the file type bits, so the result compares directly with an octal mode such as 0600.
  return info.st_mode & 0777;
}

TEST(Secrets, AreGeneratedOnceIntoAnOwnerOnlyFile) {
  testing::TempDir dir;
  const std::string path = dir.File("s.secrets");
  const Secrets first = Secrets::LoadOrCreate(path, kQuiet);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(first.tokenKey.size(), 32u);
  EXPECT_EQ(first.devSigningSeed.size(), 32u);
  EXPECT_GE(first.adminCredential.size(), 16u);
  // The file now exists, so this call must read it back; fresh random values would differ from the
  // first ones.
  const Secrets second = Secrets::LoadOrCreate(path, kQuiet);
  EXPECT_EQ(second.tokenKey, first.tokenKey);
  EXPECT_EQ(second.adminCredential, first.adminCredential);
}

// Another user may plant symlinks in the folder before the first start: the secrets must
// not be written through one, nor a file elsewhere be changed.
TEST(Secrets, AreNotWrittenThroughAPlantedSymlink) {
  testing::TempDir dir;
  testing::TempDir elsewhere;
  const std::string path = dir.File("s.secrets");
  const std::string victim = elsewhere.File("victim");
  { std::ofstream(victim) << "untouched\n"; }
  // The secrets are loaded in this same process, so a temporary name built from the process id
  // would meet the first link.
  for (const std::string& planted : {path + ".tmp." + std::to_string(::getpid()), path + ".tmp"}) {
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  }
  const Secrets secrets = Secrets::LoadOrCreate(path, kQuiet);
  EXPECT_EQ(secrets.tokenKey.size(), 32u);
  std::ifstream in(victim);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "untouched");
  struct stat info {};
  // lstat does not follow links, so a symlink left at the path would fail the regular file check
  // instead of passing as its target.
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Nothing of the temporary file is left behind.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++entries;
  EXPECT_EQ(entries, 3u);  // the secrets file and the two planted links
}

TEST(Secrets, AFileOthersCanReadIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.File("s.secrets");
  Secrets::LoadOrCreate(path, kQuiet);
  ::chmod(path.c_str(), 0644);
  try {
    Secrets::LoadOrCreate(path, kQuiet);
    FAIL() << "accepted a readable secrets file";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("chmod 600"), std::string::npos);
  }
}

TEST(Secrets, ADamagedFileIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.File("s.secrets");
  {
    std::ofstream out(path);
    out << "token_key = \"short\"\nadmin_credential = \"0123456789abcdef\"\n";
  }
  ::chmod(path.c_str(), 0600);
  // The mode is already 0600, so the refusal has to come from the content: the token key is only 5
  // characters long.
  EXPECT_THROW(Secrets::LoadOrCreate(path, kQuiet), std::runtime_error);
}

TEST(CredentialFile, IsReadTrimmedAndMustBePrivateAndLongEnough) {
  testing::TempDir dir;
  const std::string path = dir.File("admin");
  {
    std::ofstream out(path);
    out << "a-long-operator-credential \n";
  }
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadCredentialFile(path), "a-long-operator-credential");
  ::chmod(path.c_str(), 0640);
  EXPECT_THROW(ReadCredentialFile(path), std::runtime_error);
  {
    // Reopening truncates the file but keeps its 0640 mode, so it must be made private again for
    // the length to be what is refused.
    std::ofstream out(path);
    out << "short\n";
  }
  ::chmod(path.c_str(), 0600);
  EXPECT_THROW(ReadCredentialFile(path), std::runtime_error);
}

}  // namespace
}  // namespace tintrix::server
