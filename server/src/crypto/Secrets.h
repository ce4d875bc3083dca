#pragma once

#include <string>

namespace tintrix::server {

class Logger;

// The server's own secrets, generated on first start into a file only its owner may read
// (mode 0600). Several server processes on one PostgreSQL database share one such file.
struct Secrets {
  std::string tokenKey;         // 32 bytes: signs access tokens
  std::string adminCredential;  // text: the operator's bearer credential
  std::string devSigningSeed;   // 32 bytes: the development provider's Ed25519 seed

  // Reads the file, or creates it when it does not exist. Refuses a file that group or others
  // can read or write.
  static Secrets LoadOrCreate(const std::string& path, const Logger& logger);
};

// Reads a one-line credential from a file that only its owner may read; trailing space trimmed.
std::string ReadCredentialFile(const std::string& path);

}  // namespace tintrix::server
