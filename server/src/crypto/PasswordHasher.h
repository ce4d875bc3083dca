#pragma once

#include <string>

#include "core/WorkerPool.h"
#include "tintrix/server/Config.h"

namespace tintrix::server {

// Argon2id password hashes (libsodium), computed on a small pool of their own threads: a
// hash takes tens of milliseconds and 64 MiB or more by design. Callers block until their
// hash is done; when the pool's queue is full they get ApiError 503 SERVER_BUSY.
class PasswordHasher {
 public:
  PasswordHasher(PasswordStrength strength, int threads, int maxQueued);

  std::string Hash(const std::string& password);
  bool Verify(const std::string& hash, const std::string& password);

 private:
  template <class F>
  auto RunOnPool(F fn);

  unsigned long long opsLimit_;
  std::size_t memLimit_;
  WorkerPool pool_;
};

}  // namespace tintrix::server
