// src/platform/crypto/crypto.h: password hashes, secret protection and random tokens.
//
// Wraps libsodium for the rest of the system: one-way salted password hashes (Argon2id), the
// protection of secrets that must be stored but not in the clear (settings and database values,
// encrypted and authenticated under the installation's secret key) and random tokens.
// Layer: platform (Tessel). Failures raise vb::RuntimeError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Cost of one password hash: 60-115 ms on the development machine, idle to busy (bench/crypto_bench);
// 32 MiB each keeps many sign-ins at the same time within memory.
inline constexpr unsigned long long kPasswordHashOpsLimit = 4;
inline constexpr std::size_t kPasswordHashMemLimit = 32u * 1024u * 1024u;  // bytes

// Prefix of a protected secret's stored text; the rest is base64 of nonce and sealed box.
inline constexpr std::string_view kProtectedSecretPrefix = "enc:v1:";

// Hashes (HashPassword or VerifyPassword) run in the process's hash gate (hash_gate.h), at most
// as many as the usable processors at once, below the pages' priority; further calls wait, giving
// their page's turn away. VerifyPassword answers a check that the request awaited before its page
// ran (awaited_hashes.h) from its verdict, and HashPassword a new hash that it awaited from the
// hash made, without a hash.
// The password's hash as text ("$argon2id$..."), with a fresh salt each call.
std::string HashPassword(std::string_view plain);
// True when the plain password matches the hash; false for a wrong password or a broken hash.
bool VerifyPassword(std::string_view hash, std::string_view plain);
// HashPassword and VerifyPassword on the calling thread, outside the gate: for the work that the
// gate runs.
std::string HashPasswordNow(std::string_view plain);
bool VerifyPasswordNow(std::string_view hash, std::string_view plain);
// The password hashes the process has made so far (HashPasswordNow and VerifyPasswordNow alike):
// a figure for the benchmarks and tests that count what a guess costs.
std::uint64_t PasswordHashesMade();
// True when the text has the form of a password hash (rows that hold a password in the clear
// do not).
bool LooksLikePasswordHash(std::string_view text);

// A new random key for ProtectSecret, as 64 hexadecimal digits.
std::string NewSecretKey();
// The secret encrypted under the key: "enc:v1:" + base64 of nonce and ciphertext.
std::string ProtectSecret(std::string_view plain, std::string_view key_hex);
// The secret back from its stored form. A value without the prefix is returned as it stands
// (older rows hold such values in the clear). A protected value that does not open under the
// key (another key, changed text) raises.
std::string RecoverSecret(std::string_view stored, std::string_view key_hex);
// True when the stored text is a protected secret.
bool IsProtectedSecret(std::string_view stored);

// `bytes` random bytes as hexadecimal text (twice as many digits).
std::string RandomToken(std::size_t bytes);

}  // namespace platform
