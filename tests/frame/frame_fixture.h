// tests/frame/frame_fixture.h: a fixture site with a plain skin for exact page outputs.
//
// The kit's plain skin with short link, title and footer values (so expected outputs stay
// readable), a member "member" of the group "Member" and an administrator-group member "boss";
// helpers give the expected style element and the texts of one page, and for the fixtures built on
// this one set the short cell colours and a Member right, count rows and read a stored column.
// Shared by the frame tests and those fixtures.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace frame_test {

using namespace testing_support::page_test;

// The style element the skin below gives on every page but the calendar: its link colours in the
// link rules, and its palette: the link colour, the new database's bright cell colour and the
// font colour.
inline std::string StyleElement() {
  return "<style>"
         "A:link     {color: Lime;text-decoration: none}"
         "A:visited  {color: Violet;text-decoration: none}"
         "A:active   {color: Aqua;text-decoration: none}"
         "A:hover    {color: HotPink;text-decoration: none}"
         "TD.Comment {BACKGROUND-COLOR: #FFFFCC; COLOR: #000000; FONT-FAMILY: Verdana, Arial; FONT-SIZE: 10px; "
         "FONT-WEIGHT: normal; TEXT-ALIGN: left; TEXT-DECORATION: none}"
         ".inputSubmit{color: #000000;background-color: #EEEEEE;border-color : #000000;border-top : 1px solid;"
         "border-bottom : 1px solid;border-left : 1px solid;border-right : 1px solid;"
         "font-family : Verdana,tahoma,Arial;font-size : 10px;font-weight: bold;}"
         ".inputBox{color : #000000;background : #FFFFFF;border-color : #000000;border-top : 1px solid;"
         "border-bottom : 1px solid;border-left : 1px solid;border-right : 1px solid;"
         "font-family : Verdana,tahoma,Arial;font-size : 10px;}"
         ":root{--accent:Lime;--box:#F4F7FA;--box-ink:Fuchsia;}"
         "</style>";
}

class FrameSite : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::PlainSkinWithLinks()
        .Set("Menuframe_Color", "Firebrick")
        .Set("Font_Color", "Fuchsia")
        .Set("Supporter_Eng", "Hi %username")
        .Set("Supporter_Ger", "Hallo %username")
        .WriteTo(site_);
    AddUser("member", "Member", "_Eng");
    AddUser("boss", "Administrator", "_Eng");
  }

  // A user "Doe, Jane".
  void AddUser(const std::string& login_id, const std::string& group, const std::string& language) {
    testing_support::AddUser(site_, {.login_id = login_id, .group = group, .language = language});
  }

  // The texts of a page in a language (row n+1 holds texts[n], the next row the end).
  void SetTexts(const std::string& page, const std::vector<std::string>& texts, const std::string& language = "_Eng") {
    testing_support::WritePageTexts(site_, page, texts, language);
  }

  // A signed-in member with its display name.
  static PageRequest Member(const std::string& page) {
    PageRequest request = PageRequest::SignedIn(page, "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    return request;
  }

  // The short cell colours of the record pages' fixtures: "DarkKhaki" dark, "Beige" bright.
  void UseShortCellColours() {
    testing_support::Settings().Set("Dark_Cell_Color", "DarkKhaki").Set("Bright_Cell_Color", "Beige").WriteTo(site_);
  }

  // The Member group's right string on menu item `item`.
  void SetRight(int item, const std::string& letters) {
    testing_support::SetGroupRights(site_, "Member", {{item, letters}});
  }

  // The ID of the user `login_id`.
  long long IdOf(const std::string& login_id) { return Count("SELECT ID FROM Users WHERE Login_Id = ?", login_id); }

  // The first field of `sql`'s first row as a number (a count, an ID).
  template <typename... Params>
  long long Count(const std::string& sql, const Params&... params) {
    db::Connection connection = site_.Connect();
    return connection.Execute(sql, params...).Field(0).LongValue();
  }

  // One column of the row `id` of `table`, as stored ("null" for Null).
  std::string Column(const std::string& table, long long id, const std::string& column) {
    db::Connection connection = site_.Connect();
    const vb::Variant value = connection.Execute("SELECT " + column + " FROM " + table + " WHERE ID = ?", id).Field(0);
    return value.IsNull() ? "null" : value.ToText();
  }

  FixtureSite site_;
};

}  // namespace frame_test
