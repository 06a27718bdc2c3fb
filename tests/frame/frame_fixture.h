// tests/frame/frame_fixture.h: a fixture site with a plain skin for exact page outputs.
//
// The selected skin gets short values (so expected outputs stay readable), a member "member" of
// the group "Member" and an administrator-group member "boss"; helpers give the expected style
// element and the texts of one page column. Shared by the frame tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/page_runner.h"

namespace frame_test {

using testing_support::Block;
using testing_support::Blocks;
using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;
using testing_support::RunPage;

// The style element the skin below gives on every page but the calendar.
inline std::string StyleElement() {
  return "<style>"
         "A:link     {color: LC;text-decoration: none}"
         "A:visited  {color: VC;text-decoration: none}"
         "A:active   {color: AC;text-decoration: none}"
         "A:hover    {color: HC;text-decoration: none}"
         "TD.Comment {BACKGROUND-COLOR: #FFFFCC; COLOR: #000000; FONT-FAMILY: Verdana, Arial; FONT-SIZE: 10px; "
         "FONT-WEIGHT: normal; TEXT-ALIGN: left; TEXT-DECORATION: none}"
         ".inputSubmit{color: #000000;background-color: #EEEEEE;border-color : #000000;border-top : 1px solid;"
         "border-bottom : 1px solid;border-left : 1px solid;border-right : 1px solid;"
         "font-family : Verdana,tahoma,Arial;font-size : 10px;font-weight: bold;}"
         ".inputBox{color : #000000;background : #FFFFFF;border-color : #000000;border-top : 1px solid;"
         "border-bottom : 1px solid;border-left : 1px solid;border-right : 1px solid;"
         "font-family : Verdana,tahoma,Arial;font-size : 10px;}"
         "</style>";
}

class FrameSite : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "UPDATE Program_Settings SET Program_Title = 'Club', Link_Color = 'LC', Visited_Link_Color = 'VC', "
        "Active_Link_Color = 'AC', Hover_Link_Color = 'HC', Background_Image = 'sky.jpg', Font = 'FF', "
        "Title_Color = 'TC', Menu_Color = 'MC', Menuframe_Color = 'FR', Font_Size = '2', Font_Color = 'FC', "
        "Supporter_Eng = 'Hi %username', Supporter_Ger = 'Hallo %username', Copyright = 'Copy', "
        "URL_Prefix = '', URL_Postfix = '', Single_Login = 0 WHERE Skin_Selected = 1");
    AddUser("member", "Member", "_Eng");
    AddUser("boss", "Administrator", "_Eng");
  }

  void AddUser(const std::string& login_id, const std::string& group, const std::string& language) {
    site_.Execute("INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage) VALUES (?, ?, ?, ?, ?)",
                  login_id, "Doe", "Jane", group, language);
  }

  // Sets the texts of a page column in Texts_Eng: row n+1 holds texts[n], the next row the end.
  void SetTexts(const std::string& column, const std::vector<std::string>& texts, const std::string& table = "Texts_Eng") {
    for (std::size_t n = 0; n < texts.size(); ++n) {
      site_.Execute("UPDATE " + table + " SET " + column + " = ? WHERE Id = ?", texts[n], static_cast<int>(n + 1));
    }
    site_.Execute("UPDATE " + table + " SET " + column + " = ? WHERE Id = ?", "\xC2\xAC", static_cast<int>(texts.size() + 1));
  }

  // A signed-in member with its display name.
  static PageRequest Member(const std::string& page) {
    PageRequest request = PageRequest::SignedIn(page, "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    return request;
  }

  FixtureSite site_;
};

}  // namespace frame_test
