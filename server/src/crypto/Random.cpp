/*
 * Wraps libsodium's generator for raw bytes, base64url tokens and user ids.
 */
#include "crypto/Random.h"

#include <sodium.h>

#include "crypto/Base64Url.h"

namespace tintrix::server {

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}

std::string RandomToken(std::size_t count) {
  return Base64UrlEncode(RandomBytes(count));
}

std::string RandomUid() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string uid(28, 'A');
  // Subtracting one leaves the terminating zero out of the 62 characters, and randombytes_uniform
  // picks among them without modulo bias.
  for (char& c : uid)
    c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return uid;
}

}  // namespace tintrix::server
