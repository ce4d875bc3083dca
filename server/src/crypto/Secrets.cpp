/*
 * Loads the server's secrets from a small name = "value" text file, writing a fresh one first when
 * none is there. Creation and loading share one path: whatever file ends up in place goes through
 * the same permission check, parsing and key decoding. Failures surface as std::runtime_error with
 * the path in the text. A separate reader applies the same permission check and minimum length to
 * a credential kept in a file of its own.
 */
#include "crypto/Secrets.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/Logger.h"
#include "crypto/Base64Url.h"
#include "crypto/Random.h"

namespace tintrix::server {
namespace {

// Owns one descriptor and closes it at the end of the scope. Copying is disabled so that it is
// closed only once, and a negative value from a failed open is left alone.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

void RequireOwnerOnly(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  }
  // The mask covers the group and other bits: 0640 leaves 040 and is refused, while 0600 leaves 0
  // and passes.
  if ((info.st_mode & 077) != 0) {
    throw std::runtime_error(path + " is accessible by other users; run: chmod 600 " + path);
  }
}

std::map<std::string, std::string> ReadEntries(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<std::string, std::string> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Only the first equals sign splits the line, so a value may contain more of them. Lines
    // without one are skipped without an error.
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    // Strips blanks and quotes in any mix: the line `token_key = "abc"` splits into `token_key `
    // and ` "abc"`, which become `token_key` and `abc`.
    auto trim = [](std::string& text) {
      while (!text.empty() && (text.back() == ' ' || text.back() == '"' || text.back() == '\r')) {
        text.pop_back();
      }
      std::size_t start = 0;
      while (start < text.size() && (text[start] == ' ' || text[start] == '"'))
        ++start;
      text.erase(0, start);
    };
    trim(name);
    trim(value);
    // A name that appears twice keeps its last value.
    entries[name] = value;
  }
  return entries;
}

void WriteNew(const std::string& path, const std::string& content) {
  // Written in a fresh owner-only folder beside the file (nothing planted in the file's own
  // folder can redirect it) and linked into place, so a concurrent start either wins the link
  // or reads a complete file.
  const std::filesystem::path target(path);
  // Sharing the target's parent folder keeps both names on one file system, which a hard link
  // needs. mkdtemp replaces the X characters in this string, so it then holds the real name.
  std::string folder = (target.parent_path() / ".tintrix-secrets-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder beside " + path + ": " +
                             std::strerror(errno));
  }
  const std::string temp = folder + "/secrets";
  // Errors are collected rather than thrown at once, so that the temporary file and folder are
  // removed before the throw at the end.
  std::string failure;
  {
    FileDescriptor fd(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
      failure = "cannot create " + temp + ": " + std::strerror(errno);
    } else if (::write(fd.Get(), content.data(), content.size()) !=
                   static_cast<ssize_t>(content.size()) ||
               ::fsync(fd.Get()) != 0) {
      failure = "cannot write " + temp + ": " + std::strerror(errno);
    }
  }
  // link, unlike rename, does not replace an existing file. EEXIST therefore means another process
  // got there first: its file stays, this one is dropped, and LoadOrCreate goes on to read the
  // winner's secrets.
  if (failure.empty() && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    failure = "cannot create " + path + ": " + std::strerror(errno);
  }
  ::unlink(temp.c_str());
  ::rmdir(folder.c_str());
  if (!failure.empty()) throw std::runtime_error(failure);
}

std::string DecodeKey(const std::map<std::string, std::string>& entries, const char* name,
                      const std::string& path) {
  const auto found = entries.find(name);
  std::optional<std::string> decoded;
  if (found != entries.end()) decoded = Base64UrlDecode(found->second);
  // A missing entry, undecodable text and a wrong length all end here. 32 bytes take 43 characters
  // of unpadded base64url.
  if (!decoded || decoded->size() != 32) {
    throw std::runtime_error(path + ": \"" + name + "\" must be 32 bytes in base64url");
  }
  return *decoded;
}

}  // namespace

Secrets Secrets::LoadOrCreate(const std::string& path, const Logger& logger) {
  if (::access(path.c_str(), F_OK) != 0) {
    std::ostringstream content;
    content << "# Secrets of tintrix-server. Keep this file private (mode 0600).\n"
            << "token_key = \"" << RandomToken(32) << "\"\n"
            << "admin_credential = \"" << RandomToken(32) << "\"\n"
            << "dev_signing_seed = \"" << RandomToken(32) << "\"\n";
    WriteNew(path, content.str());
    logger.Info("generated new server secrets in " + path);
  }
  RequireOwnerOnly(path);
  const auto entries = ReadEntries(path);
  Secrets secrets;
  secrets.tokenKey = DecodeKey(entries, "token_key", path);
  secrets.devSigningSeed = DecodeKey(entries, "dev_signing_seed", path);
  const auto admin = entries.find("admin_credential");
  // Unlike the two keys, this value is used as text and not decoded, so an operator may choose one
  // of 16 characters or more.
  if (admin == entries.end() || admin->second.size() < 16) {
    throw std::runtime_error(path + ": \"admin_credential\" must have at least 16 characters");
  }
  secrets.adminCredential = admin->second;
  return secrets;
}

std::string ReadCredentialFile(const std::string& path) {
  RequireOwnerOnly(path);
  std::ifstream in(path);
  std::string credential;
  std::getline(in, credential);
  // The cast matters because std::isspace is undefined for negative values, which a plain char can
  // hold. Only the end is trimmed; leading blanks count as part of the credential.
  while (!credential.empty() && std::isspace(static_cast<unsigned char>(credential.back()))) {
    credential.pop_back();
  }
  if (credential.size() < 16) {
    throw std::runtime_error(path + ": the admin credential must have at least 16 characters");
  }
  return credential;
}

}  // namespace tintrix::server
