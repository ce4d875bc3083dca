#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace services {

// The signed-in session as the device keeps it between launches.
struct StoredSession {
  std::string uid;
  std::string provider;  // "anonymous", "password", "google"
  std::string email;
  std::string displayName;
  std::string idToken;
  std::string refreshToken;
  std::int64_t expiresAt = 0;  // Unix seconds
};

// `session.json` in the data folder, readable and writable by its owner only (0600): the tokens
// are secrets, so they live here and never in prefs.json or the log. Blocking calls: workers only.
namespace session_file {
std::filesystem::path PathIn(const std::filesystem::path& dataDir);
// Nothing when the file is missing or unreadable.
std::optional<StoredSession> Load(const std::filesystem::path& file);
// Replaces the file atomically; false when it could not be written.
bool Save(const std::filesystem::path& file, const StoredSession& session);
void Remove(const std::filesystem::path& file);

// The same owner-only, atomic replacement for any small secret text (the messaging token, the
// kept Google sign-in).
bool SaveText(const std::filesystem::path& file, const std::string& text);
std::optional<std::string> LoadText(const std::filesystem::path& file);
}  // namespace session_file

}  // namespace services
