// src/session/credentials.cpp: stored forms and comparisons of passwords and secret answers.
#include "session/credentials.h"

#include "frame/stored_text.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"

namespace pelko {

// Cuts only the ends, so blanks inside count: " Ab c " becomes "AB C". PasswordStoredForm and
// AddNewPasswordHash both build on this form; changing it would leave hashes already stored unable
// to match.
std::string PasswordComparedForm(std::string_view password) { return vb::UCase(TrimBlanks(password)); }

std::string PasswordStoredForm(std::string_view password) {
  return platform::HashPassword(PasswordComparedForm(password));
}

bool PasswordAccepts(const vb::Variant& stored, std::string_view typed) {
  if (stored.IsNull()) return false;
  const std::string value = stored.ToText();
  // Only the case is folded here. Stored hashes are made from trimmed text, so a typed value that
  // still has blanks at its ends would fail against the right hash.
  const std::string upper_typed = vb::UCase(typed);
  if (platform::LooksLikePasswordHash(value)) return platform::VerifyPassword(value, upper_typed);
  // The stored side is not trimmed: a row holding "abc " refuses "abc", while "Abc" accepts "aBC".
  return vb::UCase(value) == upper_typed;
}

bool PasswordKeptInClear(const vb::Variant& stored) {
  return !stored.IsNull() && !platform::LooksLikePasswordHash(stored.ToText());
}

namespace {

const std::string& NoOnesHash() {
  // Made on the first call and kept for the life of the process, so later checks without a row
  // cost one verification and no new hash.
  static const std::string kNoOnesHash = platform::HashPassword("no row holds this password");
  return kNoOnesHash;
}

}  // namespace

bool PasswordCheckWithoutRow(std::string_view typed) {
  // The result is dropped on purpose: the call is made for the time it takes, and no typed text
  // can turn the answer into true.
  platform::VerifyPassword(NoOnesHash(), vb::UCase(typed));
  return false;
}

void AddPasswordCheck(std::vector<platform::HashCheck>& checks, const vb::Variant& stored, std::string_view typed) {
  if (stored.IsNull()) return;
  std::string value = stored.ToText();
  // Must name the same hash and the same upper-cased text that PasswordAccepts verifies, or the
  // check awaited ahead would not be the one made later.
  if (platform::LooksLikePasswordHash(value)) checks.push_back({std::move(value), vb::UCase(typed)});
}

void AddCheckWithoutRow(std::vector<platform::HashCheck>& checks, std::string_view typed) {
  checks.push_back({NoOnesHash(), vb::UCase(typed)});
}

void AddAdministratorCheck(std::vector<platform::HashCheck>& checks, std::string_view password_hash,
                           std::string_view typed) {
  // The typed text goes in unfolded, as in AdministratorPasswordAccepts.
  if (!password_hash.empty()) checks.push_back({std::string(password_hash), std::string(typed)});
}

void AddNewPasswordHash(std::vector<platform::HashCheck>& checks, std::string_view posted) {
  if (!vb::IsBlank(posted)) checks.push_back({.plain = PasswordComparedForm(posted)});
}

void AddNewAnswerHash(std::vector<platform::HashCheck>& checks, std::string_view posted) {
  std::string normal = AnswerNormalForm(posted);
  if (!vb::IsBlank(posted) && !normal.empty()) checks.push_back({.plain = std::move(normal)});
}

// "New York" and " newyork" both become "newyork".
std::string AnswerNormalForm(std::string_view answer) { return vb::LCase(vb::WithoutSpaces(answer)); }

std::string AnswerStoredForm(std::string_view answer) {
  const std::string normal = AnswerNormalForm(answer);
  if (normal.empty()) return {};
  return platform::HashPassword(normal);
}

bool AnswerKeptInClear(const vb::Variant& stored) {
  if (stored.IsNull()) return false;
  const std::string text = stored.ToText();
  return !platform::LooksLikePasswordHash(text) && !AnswerNormalForm(text).empty();
}

void HashAnswerKeptInClear(db::Connection& connection, const vb::Variant& id, const vb::Variant& stored) {
  if (!AnswerKeptInClear(stored)) return;
  // The last condition compares with the value read earlier: if the answer was changed meanwhile,
  // no row matches and the newer answer stays.
  connection.Execute("UPDATE Users SET Secret_Answer = ? WHERE ID = ? AND Secret_Answer = ?",
                     AnswerStoredForm(stored.ToText()), id, stored);
}

bool AnswerAccepts(std::string_view stored, std::string_view posted) {
  const std::string posted_normal = AnswerNormalForm(posted);
  if (platform::LooksLikePasswordHash(stored)) {
    // A hash is only ever made of a non-empty normal form; an empty answer never matches.
    return !posted_normal.empty() && platform::VerifyPassword(stored, posted_normal);
  }
  const std::string stored_normal = AnswerNormalForm(stored);
  // Without this, a stored " " and a posted "" would both reduce to "" and count as equal.
  if (stored_normal.empty()) return false;
  return stored_normal == posted_normal;
}

void AddAnswerCheck(std::vector<platform::HashCheck>& checks, std::string_view stored, std::string_view posted) {
  std::string posted_normal = AnswerNormalForm(posted);
  // Mirrors the hash branch of AnswerAccepts, which verifies nothing for an empty posted form.
  if (platform::LooksLikePasswordHash(stored) && !posted_normal.empty())
    checks.push_back({std::string(stored), std::move(posted_normal)});
}

bool AdministratorPasswordAccepts(std::string_view password_hash, std::string_view typed) {
  if (password_hash.empty()) return false;
  return platform::VerifyPassword(password_hash, typed);
}

}  // namespace pelko
