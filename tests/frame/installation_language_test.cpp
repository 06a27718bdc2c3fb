// tests/frame/installation_language_test.cpp: the installation's language, a new visitor's, from
// the users' languages of a fixture database (a table of the users each case stores).
#include "frame/installation_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/page_runner.h"

namespace {

struct User {
  const char* login_id;
  const char* language;
};

// The language most common among the users with a login id, any letter case and blanks around
// it; English when there is none, or when the most common is none of the five.
TEST(InstallationLanguage, IsTheUsersMostCommonOfTheFive) {
  const struct Case {
    const char* what;
    std::vector<User> users;
    const char* code;
  } cases[] = {
      {"no user", {}, "en"},
      {"the most common", {{"a", "_Ger"}, {"b", "_Fra"}, {"c", "_Ger"}}, "de"},
      {"as a user spelled it", {{"a", " _ita "}}, "it"},
      {"the most common is none of the five", {{"a", "_Xyz"}, {"b", "_Xyz"}, {"c", "_Esp"}}, "en"},
      {"users without a login id do not count", {{"", "_Esp"}, {"", "_Esp"}, {"c", "_Fra"}}, "fr"},
  };
  for (const Case& c : cases) {
    testing_support::FixtureSite site;
    for (const User& user : c.users) {
      site.Execute("INSERT INTO Users (Login_Id, Lastname, UserLanguage) VALUES (?, 'Member', ?)", user.login_id,
                   user.language);
    }
    db::Connection connection;
    connection.OpenFile(site.DatabaseFile());
    EXPECT_EQ(pelko::InstallationLanguage(connection).code, c.code) << c.what;
    connection.Close();
  }
}

}  // namespace
