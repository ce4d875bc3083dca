/*
 * Stores small secret texts on disk and reads them back, with the session as JSON on top of the
 * plain text functions. Saving writes a temporary file completely and then renames it over the
 * target, so a reader finds either the old content or the new. Failures come back as false or an
 * empty optional.
 */
#include "services/session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace services::session_file {

namespace {
// The member names must match those Load reads, or a saved session would not come back.
std::string ToText(const StoredSession& s) {
  nlohmann::ordered_json j;
  j["uid"] = s.uid;
  j["provider"] = s.provider;
  j["email"] = s.email;
  j["displayName"] = s.displayName;
  j["idToken"] = s.idToken;
  j["refreshToken"] = s.refreshToken;
  j["expiresAt"] = s.expiresAt;
  return j.dump();
}
}  // namespace

std::filesystem::path PathIn(const std::filesystem::path& dataDir) {
  return dataDir / "session.json";
}

// An existing but empty file gives an empty string, not nullopt.
std::optional<std::string> LoadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<StoredSession> Load(const std::filesystem::path& file) {
  const auto text = LoadText(file);
  if (!text) return std::nullopt;
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  // Text that does not parse is also no object, so it ends here without an exception.
  if (!j.is_object()) return std::nullopt;
  StoredSession s;
  s.uid = j.value("uid", "");
  s.provider = j.value("provider", "");
  s.email = j.value("email", "");
  s.displayName = j.value("displayName", "");
  s.idToken = j.value("idToken", "");
  s.refreshToken = j.value("refreshToken", "");
  s.expiresAt = j.value("expiresAt", std::int64_t{0});
  // Only these two are required; a missing `idToken` or `expiresAt` keeps its default and the
  // session still loads.
  if (s.uid.empty() || s.refreshToken.empty()) return std::nullopt;
  return s;
}

bool Save(const std::filesystem::path& file, const StoredSession& s) {
  return SaveText(file, ToText(s));
}

bool SaveText(const std::filesystem::path& file, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  // Next to the target, so the rename stays within one file system, where it is atomic.
  const std::filesystem::path temp = file.string() + ".tmp";
  // Created owner-only from the start, so the tokens are never readable by others, not even
  // for a moment.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open counts only for a new file; a temporary file left from before would
  // keep its old one.
  bool ok = ::fchmod(fd, 0600) == 0;
  // write may take less than asked: of 300 bytes it may take 200, and the next round sends the
  // other 100.
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  // The call stands before `&& ok` so that it runs after a failed write too; likewise below, where
  // close must release the descriptor. Flushing comes before the rename, so the final name does
  // not refer to unwritten data.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    std::filesystem::remove(temp, ignored);
    return false;
  }
  std::filesystem::rename(temp, file, ignored);
  return !ignored;
}

void Remove(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace services::session_file
