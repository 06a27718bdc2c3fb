// tests/platform/crypto/crypto_test.cpp: password hashes, protected secrets and tokens.
#include "platform/crypto/crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/value/runtime_error.h"

namespace platform {
namespace {

TEST(CryptoTest, PasswordHashVerifies) {
  const std::string hash = HashPassword("Pässword 1");
  EXPECT_TRUE(LooksLikePasswordHash(hash));
  // The cost settings are part of the stored text: 32768 KiB (32 MiB) of memory and 4 passes.
  // Changing either in HashPassword breaks this line.
  EXPECT_NE(hash.find("m=32768,t=4"), std::string::npos) << hash;
  EXPECT_TRUE(VerifyPassword(hash, "Pässword 1"));
  EXPECT_FALSE(VerifyPassword(hash, "Pässword 2"));
  EXPECT_FALSE(VerifyPassword(hash, ""));
  EXPECT_NE(HashPassword("Pässword 1"), hash);               // a fresh salt each time
  EXPECT_FALSE(VerifyPassword("Pässword 1", "Pässword 1"));  // a password in the clear is no hash
  // The right prefix with nothing usable behind it must give a plain false, not an exception.
  EXPECT_FALSE(VerifyPassword("$argon2id$broken", "x"));
  EXPECT_FALSE(VerifyPassword("", ""));
}

// Only the beginning is judged: the first text is no complete hash yet passes, so true here does
// not mean that VerifyPassword could ever succeed with it.
TEST(CryptoTest, LooksLikePasswordHash) {
  EXPECT_TRUE(LooksLikePasswordHash("$argon2id$v=19$..."));
  EXPECT_FALSE(LooksLikePasswordHash("$argon2i$v=19$..."));
  EXPECT_FALSE(LooksLikePasswordHash("secret"));
  EXPECT_FALSE(LooksLikePasswordHash(""));
}

TEST(CryptoTest, SecretsRoundTripUnderTheirKey) {
  const std::string key = NewSecretKey();
  EXPECT_EQ(key.size(), 64u);
  EXPECT_NE(NewSecretKey(), key);
  for (const std::string& plain : {std::string(), std::string("smtp pässword"), std::string(1000, 'x')}) {
    const std::string stored = ProtectSecret(plain, key);
    EXPECT_TRUE(IsProtectedSecret(stored));
    EXPECT_EQ(stored.rfind("enc:v1:", 0), 0u);
    // An empty text is found at position 0 of every string, so this check would fail for it.
    if (!plain.empty()) {
      EXPECT_EQ(stored.find(plain), std::string::npos);
    }
    EXPECT_EQ(RecoverSecret(stored, key), plain);
  }
  EXPECT_NE(ProtectSecret("same", key), ProtectSecret("same", key));  // a fresh nonce each time
}

TEST(CryptoTest, ClearValuesPassAndDamageRaises) {
  const std::string key = NewSecretKey();
  // Without the enc:v1: prefix a value comes back as it is, whatever the key.
  EXPECT_EQ(RecoverSecret("old clear password", key), "old clear password");
  EXPECT_EQ(RecoverSecret("", key), "");
  const std::string stored = ProtectSecret("secret", key);
  std::string changed = stored;
  // An 'A' becomes 'B' and anything else 'A', so the text differs whatever the random nonce
  // produced.
  changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
  // Each of these keeps the prefix, so none can pass as a clear value.
  for (const std::string& bad :
       {changed, std::string("enc:v1:"), std::string("enc:v1:!!!!"), std::string("enc:v1:AAAA")}) {
    EXPECT_THROW(RecoverSecret(bad, key), vb::RuntimeError) << bad;
  }
  EXPECT_THROW(RecoverSecret(stored, NewSecretKey()), vb::RuntimeError);
  EXPECT_THROW(ProtectSecret("x", "abc"), vb::RuntimeError);
  // 64 characters, the right length, but 'g' is no hex digit.
  EXPECT_THROW(ProtectSecret("x", std::string(64, 'g')), vb::RuntimeError);
}

TEST(CryptoTest, RandomTokensAreHexAndDistinct) {
  std::set<std::string> tokens;
  for (int i = 0; i < 50; ++i) {
    const std::string token = RandomToken(16);
    // Two hex digits per byte: 16 bytes give 32 characters.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    tokens.insert(token);
  }
  // The set drops duplicates, so a single repeat would leave 49.
  EXPECT_EQ(tokens.size(), 50u);
  EXPECT_EQ(RandomToken(0), "");
}

}  // namespace
}  // namespace platform
