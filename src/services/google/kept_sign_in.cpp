/*
 * Stores a sign-in's refresh token as a small JSON object and reads it back, leaving the file
 * handling to session_file.
 */
#include "services/google/kept_sign_in.h"

#include <nlohmann/json.hpp>

#include "services/session_file.h"

namespace services::google {

std::optional<KeptSignIn> KeptSignIn::Load(const std::filesystem::path& file) {
  const auto text = session_file::LoadText(file);
  if (!text) return std::nullopt;
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  KeptSignIn kept;
  kept.issuer = json.value("issuer", "");
  kept.clientId = json.value("clientId", "");
  kept.refreshToken = json.value("refreshToken", "");
  // A kept sign-in is useless without its issuer or token, so either one empty counts as none; an
  // empty clientId is let through for the caller to judge.
  if (kept.issuer.empty() || kept.refreshToken.empty()) return std::nullopt;
  return kept;
}

bool KeptSignIn::Save(const std::filesystem::path& file) const {
  const nlohmann::json json = {
      {"issuer", issuer}, {"clientId", clientId}, {"refreshToken", refreshToken}};
  return session_file::SaveText(file, json.dump());
}

void KeptSignIn::Erase(const std::filesystem::path& file) {
  session_file::Remove(file);
}

}  // namespace services::google
