#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace services::google {

// The refresh token a sign-in left, for the silent sign-in of a later launch. Kept in a file only
// its owner may read (0600); never logged.
struct KeptSignIn {
  std::string issuer;
  std::string clientId;
  std::string refreshToken;

  // Nullopt when there is none or it is unreadable.
  static std::optional<KeptSignIn> Load(const std::filesystem::path& file);
  // False when it could not be written.
  bool Save(const std::filesystem::path& file) const;
  static void Erase(const std::filesystem::path& file);
};

}  // namespace services::google
