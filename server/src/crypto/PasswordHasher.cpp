/*
 * Runs each hash or check as a job on the private pool while the calling thread waits on a future
 * for the result. The chosen strength affects new hashes only, through the libsodium limits that
 * Hash passes on.
 */
#include "crypto/PasswordHasher.h"

#include <sodium.h>

#include <future>
#include <memory>
#include <stdexcept>

#include "core/ApiError.h"

namespace tintrix::server {

PasswordHasher::PasswordHasher(PasswordStrength strength, int threads, int maxQueued)
    : pool_(threads, static_cast<std::size_t>(maxQueued < 1 ? 1 : maxQueued)) {
  switch (strength) {
    case PasswordStrength::Interactive:
      opsLimit_ = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
      memLimit_ = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;
      break;
    case PasswordStrength::Moderate:
      opsLimit_ = crypto_pwhash_argon2id_OPSLIMIT_MODERATE;
      memLimit_ = crypto_pwhash_argon2id_MEMLIMIT_MODERATE;
      break;
    case PasswordStrength::Sensitive:
      opsLimit_ = crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE;
      memLimit_ = crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE;
      break;
  }
}

template <class F>
auto PasswordHasher::RunOnPool(F fn) {
  using Result = decltype(fn());
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  const bool posted = pool_.TryPost([promise, fn = std::move(fn)]() mutable {
    try {
      promise->set_value(fn());
    } catch (...) {
      // An exception on the pool thread travels through the future and is thrown again in the
      // caller by get().
      promise->set_exception(std::current_exception());
    }
  });
  if (!posted) {
    throw ApiError(503, "SERVER_BUSY", "Too many sign-ins at once; try again in a moment.");
  }
  // Waiting here is what lets Hash and Verify capture their arguments by reference: the caller's
  // strings must outlive the job.
  return future.get();
}

std::string PasswordHasher::Hash(const std::string& password) {
  return RunOnPool([this, &password] {
    std::string hash(crypto_pwhash_argon2id_STRBYTES, '\0');
    if (crypto_pwhash_argon2id_str(hash.data(), password.data(), password.size(), opsLimit_,
                                   memLimit_) != 0) {
      throw std::runtime_error("password hashing ran out of memory");
    }
    // libsodium zero-terminates the text inside a fixed-size buffer, so the string is cut at the
    // first zero byte.
    hash.resize(hash.find('\0'));
    return hash;
  });
}

bool PasswordHasher::Verify(const std::string& hash, const std::string& password) {
  return RunOnPool([&hash, &password] {
    // The cost limits and salt come from the hash text, so hashes made at another strength still
    // verify.
    return crypto_pwhash_argon2id_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  });
}

}  // namespace tintrix::server
