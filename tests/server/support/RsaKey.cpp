/*
 * Generates an RSA key pair and hands out its public half as PEM or JWK, and signs tokens with the
 * private half. A verifier given either public form can check what Sign returns. The pair lives as
 * long as the object, so a second RsaKey serves as a different signer.
 */
#include "support/RsaKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "crypto/Base64Url.h"
#include "crypto/Jwt.h"

namespace tintrix::server::testing {

void RsaKey::Free::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

RsaKey::RsaKey() : key_(EVP_RSA_gen(2048)) {}
RsaKey::~RsaKey() = default;

std::string RsaKey::PublicPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), key_.get());
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  // data points into memory owned by the BIO, so it is copied before the BIO is freed.
  return std::string(data, static_cast<std::size_t>(length));
}

nlohmann::json RsaKey::PublicJwk(const std::string& keyId) const {
  auto bytes = [&](const char* name) {
    // Starting from null makes OpenSSL allocate the number, which is then ours to free.
    // BN_num_bytes gives the length without leading zero bytes, as a JWK wants it: the exponent
    // 65537 takes three bytes and encodes as AQAB.
    BIGNUM* value = nullptr;
    EVP_PKEY_get_bn_param(key_.get(), name, &value);
    std::string out(static_cast<std::size_t>(BN_num_bytes(value)), '\0');
    BN_bn2bin(value, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(value);
    return Base64UrlEncode(out);
  };
  return {{"kty", "RSA"},
          {"kid", keyId},
          {"use", "sig"},
          {"alg", "RS256"},
          {"n", bytes(OSSL_PKEY_PARAM_RSA_N)},
          {"e", bytes(OSSL_PKEY_PARAM_RSA_E)}};
}

// The header is signed as given, so its alg may differ from the RSA SHA-256 signature made here.
std::string RsaKey::Sign(const nlohmann::json& header, const nlohmann::json& payload) const {
  const std::string input = Jwt::SigningInput(header, payload);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get());
  std::size_t length = 0;
  // Without an output buffer this call just reports the largest signature size; the second one
  // signs and sets the real length.
  EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()),
                 input.size());
  std::string signature(length, '\0');
  EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(input.data()), input.size());
  signature.resize(length);
  return input + "." + Base64UrlEncode(signature);
}

}  // namespace tintrix::server::testing
