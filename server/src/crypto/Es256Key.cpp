/*
 * Wraps OpenSSL for P-256 signing and for importing public keys. The constructor turns a seed into
 * a private scalar and its public point, keeps the point's coordinates for PublicJwk() and builds
 * the key that Sign() uses. PublicKeyFromJwk() goes the other way, from published members to a
 * key, and VerifyEs256() checks signatures with such a key. OpenSSL speaks DER for ECDSA while JWS
 * uses 64 raw bytes, so signing and verifying convert in opposite directions.
 */
#include "crypto/Es256Key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/sha.h>

#include <optional>
#include <stdexcept>

#include "crypto/Base64Url.h"

namespace tintrix::server {
namespace {

// Carries the free function in the type, so these owning pointers need no stored deleter and
// release their object on each early return or throw.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Bn = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_clear_free>>;
using BnCtx = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Sig = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

Bn ToBn(std::string_view bytes) {
  return Bn(BN_bin2bn(Bytes(bytes), static_cast<int>(bytes.size()), nullptr));
}

// EVP_PKEY_fromdata allocates the key, and the returned pointer owns it. Any failed step,
// including a failed builder conversion, comes back as null for the caller to report.
EvpPkey FromParams(const char* type, OSSL_PARAM_BLD* builder, int selection) {
  Params params(OSSL_PARAM_BLD_to_param(builder));
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &key, selection, params.get()) != 1) {
    return nullptr;
  }
  return EvpPkey(key);
}

// Uncompressed SEC1 point of the two coordinates.
std::string Sec1Point(std::string_view x, std::string_view y) {
  return std::string(1, '\x04') + std::string(x) + std::string(y);
}

}  // namespace

void EvpPkeyFree::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

// The steps are deterministic: hash the labelled seed, reduce it to a scalar, multiply the curve's
// generator by it. Changing the label or the derivation would give a different key for the same
// seed, and earlier signatures would not verify against it.
Es256Key::Es256Key(std::string_view seed) {
  if (seed.size() < 32) throw std::invalid_argument("the signing seed is too short");
  // A separate derivation, so this key never equals another use of the same seed.
  const std::string label = "tintrix es256 signing key\n" + std::string(seed);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(Bytes(label), label.size(), digest);
  Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  BnCtx ctx(BN_CTX_new());
  Bn scalar(BN_bin2bn(digest, sizeof digest, nullptr));
  // The digest is the private scalar before reduction, so the stack copy is wiped as soon as the
  // BIGNUM holds it.
  OPENSSL_cleanse(digest, sizeof digest);
  // A 256-bit digest can exceed the group order, hence the reduction; zero is no valid private key
  // and is refused.
  if (!group || !ctx || !scalar ||
      BN_nnmod(scalar.get(), scalar.get(), EC_GROUP_get0_order(group.get()), ctx.get()) != 1 ||
      BN_is_zero(scalar.get())) {
    throw std::runtime_error("cannot derive the signing key");
  }
  Point point(EC_POINT_new(group.get()));
  Bn x(BN_new());
  Bn y(BN_new());
  if (!point || !x || !y ||
      EC_POINT_mul(group.get(), point.get(), scalar.get(), nullptr, nullptr, ctx.get()) != 1 ||
      EC_POINT_get_affine_coordinates(group.get(), point.get(), x.get(), y.get(), ctx.get()) != 1) {
    throw std::runtime_error("cannot derive the signing key");
  }
  x_.assign(32, '\0');
  y_.assign(32, '\0');
  // Padded to a fixed 32 bytes, since a coordinate with leading zero bytes would otherwise come
  // out shorter and spoil both the point and the JWK.
  BN_bn2binpad(x.get(), reinterpret_cast<unsigned char*>(x_.data()), 32);
  BN_bn2binpad(y.get(), reinterpret_cast<unsigned char*>(y_.data()), 32);
  const std::string pub = Sec1Point(x_, y_);
  ParamBld builder(OSSL_PARAM_BLD_new());
  if (!builder ||
      OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) !=
          1 ||
      OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar.get()) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, pub.data(),
                                       pub.size()) != 1) {
    throw std::runtime_error("cannot build the signing key");
  }
  key_ = FromParams("EC", builder.get(), EVP_PKEY_KEYPAIR);
  if (!key_) throw std::runtime_error("cannot build the signing key");
}

// Signs in two calls: the first only asks for the maximum DER size, the second writes the
// signature and sets length to the bytes used, which can be fewer.
std::string Es256Key::Sign(std::string_view input) const {
  MdCtx ctx(EVP_MD_CTX_new());
  std::size_t length = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &length, Bytes(input), input.size()) != 1) {
    throw std::runtime_error("cannot sign");
  }
  std::string der(length, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(der.data()), &length, Bytes(input),
                     input.size()) != 1) {
    throw std::runtime_error("cannot sign");
  }
  const unsigned char* cursor = Bytes(der);
  Sig sig(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length)));
  if (!sig) throw std::runtime_error("cannot sign");
  // r and s get 32 bytes each, left-padded with zeros: a 31-byte r becomes one zero byte plus its
  // 31, keeping s at offset 32.
  std::string raw(64, '\0');
  BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), reinterpret_cast<unsigned char*>(raw.data()), 32);
  BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
  return raw;
}

nlohmann::json Es256Key::PublicJwk(const std::string& keyId) const {
  return {{"kty", "EC"},
          {"crv", "P-256"},
          {"kid", keyId},
          {"use", "sig"},
          {"alg", "ES256"},
          {"x", Base64UrlEncode(x_)},
          {"y", Base64UrlEncode(y_)}};
}

EvpPkey PublicKeyFromJwk(const nlohmann::json& jwk, std::string& error) {
  auto member = [&](const char* name) -> std::optional<std::string> {
    const auto found = jwk.find(name);
    if (found == jwk.end() || !found->is_string()) return std::nullopt;
    return Base64UrlDecode(found->get<std::string>());
  };
  // A const json must not be indexed with an absent key, so contains() comes first; a missing or
  // non-string kty ends in the unsupported-type error.
  const std::string kty = jwk.is_object() && jwk.contains("kty") && jwk["kty"].is_string()
                              ? jwk["kty"].get<std::string>()
                              : std::string();
  ParamBld builder(OSSL_PARAM_BLD_new());
  if (!builder) {
    error = "out of memory";
    return nullptr;
  }
  if (kty == "RSA") {
    const auto n = member("n");
    const auto e = member("e");
    if (!n || !e || n->empty() || e->empty()) {
      error = "an RSA key needs n and e";
      return nullptr;
    }
    Bn modulus = ToBn(*n);
    Bn exponent = ToBn(*e);
    if (!modulus || !exponent ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, modulus.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, exponent.get()) != 1) {
      error = "bad RSA key";
      return nullptr;
    }
    EvpPkey key = FromParams("RSA", builder.get(), EVP_PKEY_PUBLIC_KEY);
    if (!key) error = "bad RSA key";
    return key;
  }
  if (kty == "EC") {
    const auto x = member("x");
    const auto y = member("y");
    const bool p256 = jwk.contains("crv") && jwk["crv"] == "P-256";
    // Lengths are exact because the point is a plain concatenation; a short x would shift y.
    if (!p256 || !x || !y || x->size() != 32 || y->size() != 32) {
      error = "only P-256 EC keys with 32-byte x and y are supported";
      return nullptr;
    }
    const std::string pub = Sec1Point(*x, *y);
    if (OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1",
                                        0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, pub.data(),
                                         pub.size()) != 1) {
      error = "bad EC key";
      return nullptr;
    }
    EvpPkey key = FromParams("EC", builder.get(), EVP_PKEY_PUBLIC_KEY);
    if (!key) error = "bad EC key (not a point on P-256)";
    return key;
  }
  error = "unsupported key type \"" + kty + "\"";
  return nullptr;
}

// Rebuilds the DER form from r and s and has OpenSSL hash the input and check it. Malformed or
// wrong signatures and OpenSSL failures alike return false.
bool VerifyEs256(EVP_PKEY* key, std::string_view input, std::string_view signature) {
  if (signature.size() != 64) return false;
  Sig sig(ECDSA_SIG_new());
  Bn r = ToBn(signature.substr(0, 32));
  Bn s = ToBn(signature.substr(32));
  if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1) return false;
  // ECDSA_SIG_set0 takes ownership only on success, so the release waits until after the check;
  // without it both numbers would be freed twice.
  static_cast<void>(r.release());  // owned by sig now
  static_cast<void>(s.release());
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the buffer itself, which is why it must go back through
  // OPENSSL_free.
  const int length = i2d_ECDSA_SIG(sig.get(), &der);
  if (length <= 0) return false;
  struct OpensslFree {
    void operator()(unsigned char* p) const { OPENSSL_free(p); }
  };
  std::unique_ptr<unsigned char, OpensslFree> owned(der);
  MdCtx ctx(EVP_MD_CTX_new());
  return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
         EVP_DigestVerify(ctx.get(), der, static_cast<std::size_t>(length), Bytes(input),
                          input.size()) == 1;
}

}  // namespace tintrix::server
