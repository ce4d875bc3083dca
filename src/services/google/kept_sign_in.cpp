#include "services/google/kept_sign_in.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace services::google {

std::optional<KeptSignIn> KeptSignIn::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  KeptSignIn kept;
  kept.issuer = json.value("issuer", "");
  kept.clientId = json.value("clientId", "");
  kept.refreshToken = json.value("refreshToken", "");
  if (kept.issuer.empty() || kept.refreshToken.empty()) return std::nullopt;
  return kept;
}

bool KeptSignIn::Save(const std::filesystem::path& file) const {
  const nlohmann::json json = {
      {"issuer", issuer}, {"clientId", clientId}, {"refreshToken", refreshToken}};
  const std::string text = json.dump();
  const std::filesystem::path temporary = file.string() + ".new";
  // Created owner-only from the start, so the token is never readable by others.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 &&
            write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  std::error_code error;
  if (ok) std::filesystem::rename(temporary, file, error);
  if (!ok || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

void KeptSignIn::Erase(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
}

}  // namespace services::google
