// src/platform/crypto/crypto.cpp: the password, secret and token functions on libsodium.
//
// Owns the one-time libsodium start-up; the password hashes pass the process's hash gate
// (hash_gate.h). Secrets are sealed with crypto_secretbox (XSalsa20 and Poly1305) under a
// 32-byte key and a random nonce per value. Layer: platform (Tessel).
#include "platform/crypto/crypto.h"

#include <sodium.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/crypto/awaited_hashes.h"
#include "platform/crypto/hash_gate.h"
#include "platform/value/runtime_error.h"

namespace platform {

namespace {

// A start that throws leaves the once-flag unset, so the next caller tries again; threads arriving
// during a start wait for its result.
void StartOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) {
      throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "The cryptography library could not start");
    }
  });
}

std::atomic<std::uint64_t> g_hashes_made = 0;  // a figure only: nothing depends on it

[[noreturn]] void Fail(const std::string& what) { throw vb::RuntimeError(vb::kErrInvalidProcedureCall, what); }

// sodium_bin2hex also writes a closing NUL, so the buffer has one extra byte that is then dropped:
// 32 bytes need 65 characters and give 64 digits.
std::string ToHex(const unsigned char* data, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

std::vector<unsigned char> KeyFromHex(std::string_view key_hex) {
  std::vector<unsigned char> key(crypto_secretbox_KEYBYTES);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops at the first character that is not a hex digit and
  // still reports success, so only the length and end comparisons catch a bad digit.
  if (key_hex.size() != crypto_secretbox_KEYBYTES * 2 ||
      sodium_hex2bin(key.data(), key.size(), key_hex.data(), key_hex.size(), nullptr, &length, &end) != 0 ||
      length != crypto_secretbox_KEYBYTES || end != key_hex.data() + key_hex.size()) {
    // Fail throws before any KeyBytes owns the buffer, so the partly decoded key must be wiped
    // here.
    sodium_memzero(key.data(), key.size());
    Fail("The secret key is not " + std::to_string(crypto_secretbox_KEYBYTES * 2) + " hexadecimal digits");
  }
  return key;
}

// Wipes the key bytes when it goes out of scope.
struct KeyBytes {
  std::vector<unsigned char> bytes;
  ~KeyBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

}  // namespace

std::string HashPasswordNow(std::string_view plain) {
  StartOnce();
  g_hashes_made.fetch_add(1, std::memory_order_relaxed);
  char hash[crypto_pwhash_STRBYTES];
  // The text written holds the salt and the costs beside the hash, so VerifyPasswordNow needs
  // nothing else stored, and hashes made under earlier limits still verify after the limits
  // change.
  if (crypto_pwhash_str_alg(hash, plain.data(), plain.size(), kPasswordHashOpsLimit, kPasswordHashMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    Fail("The password could not be hashed (out of memory)");
  }
  return std::string(hash);
}

std::string HashPassword(std::string_view plain) {
  if (const std::string* made = AwaitedNewHash(plain)) return *made;
  std::string hash;
  // Capturing by reference works because Run returns only once the job has ended; an exception
  // from the hash is rethrown on this thread.
  PasswordHashGate().Run([&] { hash = HashPasswordNow(plain); });
  return hash;
}

bool VerifyPasswordNow(std::string_view hash, std::string_view plain) {
  StartOnce();
  // crypto_pwhash_STRBYTES counts the closing NUL, so a text of that length or more cannot be a
  // hash. Texts turned away here are not counted as hashes made.
  if (!LooksLikePasswordHash(hash) || hash.size() >= crypto_pwhash_STRBYTES) return false;
  // The library reads a NUL-terminated string, which a string_view does not promise.
  const std::string terminated(hash);
  g_hashes_made.fetch_add(1, std::memory_order_relaxed);
  return crypto_pwhash_str_verify(terminated.c_str(), plain.data(), plain.size()) == 0;
}

bool VerifyPassword(std::string_view hash, std::string_view plain) {
  if (const bool* verdict = AwaitedVerdict(hash, plain)) return *verdict;
  // A run of a page after its awaited checks hashes nothing more on its thread, outside its
  // client's queue: a check it did not name ahead (its row changed meanwhile) matches nothing.
  if (AwaitedChecksRan()) return false;
  // Repeats the check of VerifyPasswordNow so that a malformed hash is answered at once, without
  // waiting for a place in the gate.
  if (!LooksLikePasswordHash(hash) || hash.size() >= crypto_pwhash_STRBYTES) return false;
  bool matches = false;
  PasswordHashGate().Run([&] { matches = VerifyPasswordNow(hash, plain); });
  return matches;
}

std::uint64_t PasswordHashesMade() { return g_hashes_made.load(std::memory_order_relaxed); }

// Tests the prefix only: a damaged text that begins this way passes, and fails later in
// verification.
bool LooksLikePasswordHash(std::string_view text) { return text.starts_with("$argon2id$"); }

std::string NewSecretKey() {
  StartOnce();
  unsigned char key[crypto_secretbox_KEYBYTES];
  crypto_secretbox_keygen(key);
  std::string hex = ToHex(key, sizeof key);
  // Only the raw bytes are wiped; the hexadecimal copy is the caller's to protect.
  sodium_memzero(key, sizeof key);
  return hex;
}

std::string ProtectSecret(std::string_view plain, std::string_view key_hex) {
  StartOnce();
  const KeyBytes key{KeyFromHex(key_hex)};
  // Layout is nonce (24 bytes), then authentication tag (16), then ciphertext as long as the plain
  // text: a 5-byte secret takes 45 bytes. RecoverSecret relies on this order.
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = sealed.data();
  // A fresh nonce per call keeps one key usable for many secrets, and makes equal secrets give
  // different stored texts.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key.bytes.data());
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), variant);
  // The encoded length includes the closing NUL, which is cut off here: 45 bytes reserve 61
  // characters and leave 60.
  text.resize(text.find('\0'));
  return std::string(kProtectedSecretPrefix) + text;
}

bool IsProtectedSecret(std::string_view stored) { return stored.starts_with(kProtectedSecretPrefix); }

std::string RecoverSecret(std::string_view stored, std::string_view key_hex) {
  // Returns before the key is parsed, so a value without the prefix comes back even when the key
  // is malformed.
  if (!IsProtectedSecret(stored)) return std::string(stored);
  StartOnce();
  const KeyBytes key{KeyFromHex(key_hex)};
  const std::string_view encoded = stored.substr(kProtectedSecretPrefix.size());
  std::vector<unsigned char> sealed(encoded.size() + 1);  // never empty: the library wants a buffer
  std::size_t length = 0;
  const char* end = nullptr;
  // As with hex, the end comparison rejects trailing characters that are not base64. The minimum
  // length keeps the subtractions below from wrapping around; exactly 40 bytes is a valid, empty
  // secret.
  if (sodium_base642bin(sealed.data(), sealed.size(), encoded.data(), encoded.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != encoded.data() + encoded.size() || length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    Fail("A protected secret is damaged (not its stored form)");
  }
  const unsigned char* nonce = sealed.data();
  const std::size_t box_length = length - crypto_secretbox_NONCEBYTES;
  std::string plain(box_length - crypto_secretbox_MACBYTES, '\0');
  // The tag is checked before anything is decrypted, so a wrong key or a changed byte raises
  // instead of yielding garbage.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 box_length, nonce, key.bytes.data()) != 0) {
    Fail("A protected secret does not open with the installation's secret key");
  }
  return plain;
}

std::string RandomToken(std::size_t bytes) {
  if (bytes == 0) return {};
  StartOnce();
  std::vector<unsigned char> data(bytes);
  randombytes_buf(data.data(), data.size());
  return ToHex(data.data(), data.size());
}

}  // namespace platform
