// tests/session/credentials_test.cpp: stored forms and comparisons of passwords and answers.
#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "session/common_passwords.h"
#include "session/credentials.h"

namespace {

// Checks how typed passwords and secret answers are brought to a common form, stored as hashes and
// compared, including rows still kept in the clear. Member passwords ignore letter case and outer
// blanks, answers ignore blanks everywhere, and the administrator password is compared with its
// case. Tables pair a stored value with a typed one, so each rule shows as an accepted or refused
// row.
TEST(Credentials, PasswordForms) {
  EXPECT_EQ(pelko::PasswordComparedForm("  pa ss  "), "PA SS");
  const std::string stored = pelko::PasswordStoredForm(" Secret ");
  EXPECT_TRUE(platform::LooksLikePasswordHash(stored));
  struct Row {
    // A Variant, because the column can be Null, and Null has to stay distinct from a text.
    vb::Variant stored;
    const char* typed;
    bool accepts;
  } const rows[] = {
      {vb::Variant(stored), "secret", true},
      {vb::Variant(stored), "SECRET", true},
      {vb::Variant(stored), "secret!", false},
      {vb::Variant("Plain"), "pLAIN", true},
      {vb::Variant(" Plain"), "Plain", false},
      {vb::Variant::Null(), "", false},
      {vb::Variant(""), "", true},
      {vb::Variant("x"), "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored.ToText() + " / " + row.typed);
    EXPECT_EQ(pelko::PasswordAccepts(row.stored, row.typed), row.accepts);
  }
}

// The check has no length rule: empty and blank texts count as not common, so a caller has to
// refuse those itself.
TEST(Credentials, CommonPasswords) {
  struct Row {
    const char* password;
    bool common;
  } const rows[] = {
      {"password", true},         // on the list
      {"  PassWord  ", true},     // letter case and blanks around do not count
      {"password1234", true},     // a listed one stretched by digits
      {"123456789012", true},     // "1234567890" and two digits
      {"qwertyuiop123", true},    //
      {"aaaaaaaaaaaa", true},     // one character repeated
      {"#!comment:", false},      // the list's comment lines are no passwords
      {"1234password", false},    // digits before a listed one: not this rule
      {"password!1234", false},   // something else than digits after it
      {"Open Sesame 42", false},  //
      {"correct horse battery", false},
      {"", false},
      {"   ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.password);
    EXPECT_EQ(pelko::IsCommonPassword(row.password), row.common);
  }
}

TEST(Credentials, AnswerForms) {
  // All blanks go, inner ones too, and letters become small, but the tab stays: only the space
  // character is dropped.
  EXPECT_EQ(pelko::AnswerNormalForm(" Piper  Cub\t"), "pipercub\t");
  // An answer of blanks alone is stored as empty text, not as a hash of nothing.
  EXPECT_EQ(pelko::AnswerStoredForm("   "), "");
  const std::string stored = pelko::AnswerStoredForm("Piper Cub");
  struct Row {
    // Stored may be a hash or clear text: "Piper Cub" in the clear is normalised as well, so
    // "pipercub" matches it.
    std::string stored;
    const char* posted;
    bool accepts;
  } const rows[] = {
      {stored, "piper cub", true},
      {stored, " P I P E R C U B ", true},
      {stored, "piper", false},
      {stored, "", false},
      {"Piper Cub", "pipercub", true},
      {"  ", "", false},
      {"", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored + " / " + row.posted);
    EXPECT_EQ(pelko::AnswerAccepts(row.stored, row.posted), row.accepts);
  }
}

TEST(Credentials, AdministratorPasswordCountsLetterCase) {
  // Hashed exactly as given, without the upper-case form used for members, which is why "tail
  // wind" fails below.
  const std::string hash = platform::HashPassword("Tail Wind");
  EXPECT_TRUE(pelko::AdministratorPasswordAccepts(hash, "Tail Wind"));
  EXPECT_FALSE(pelko::AdministratorPasswordAccepts(hash, "tail wind"));
  EXPECT_FALSE(pelko::AdministratorPasswordAccepts("", ""));
}

}  // namespace
