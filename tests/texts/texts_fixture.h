// tests/texts/texts_fixture.h: a fixture site for the text editor and the text store.
//
// The frame fixture's plain skin with short cell colours ("DarkKhaki" dark, "Beige" bright), the member
// "member" of the group "Member" holding "VU" on menu item 12 and the administrator-group member
// "boss"; the editor's texts "E1".."E13" and the store's "R1".."R5" (English); requests for the
// editor and for a post of its form; readers of stored texts and box labels.
#pragma once

#include <algorithm>
#include <string>

#include "frame/frame_fixture.h"
#include "items/items_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace texts_test {

using frame_test::FrameSite;
using items_test::Stretch;
using namespace testing_support::page_test;

inline const std::string kEndMark = "\xC2\xAC";  // "¬"

class TextSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    UseShortCellColours();
    SetRight("VU");
    SetTexts("text_edit", {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "E12", "E13"});
    SetTexts("text_edit_reply", {"R1", "R2", "R3", "R4", "R5"});
  }

  // The Member group's right string on menu item 12.
  void SetRight(const std::string& item12) {
    site_.Execute("UPDATE Group_Rights SET Menuitem12 = ? WHERE UserGroup = 'Member'", item12);
  }

  static PageRequest Editor(host::NameValueList query = {}, const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("text_edit", user);
    request.query = std::move(query);
    return request;
  }

  // A post of the editor's form with its referer, editing `language`: the session's edited
  // language and, unless `form` names one, the form's.
  static PageRequest Post(host::NameValueList form, const std::string& language = "_Eng",
                          const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("text_edit_reply", user);
    const bool names_language =
        std::any_of(form.begin(), form.end(), [](const auto& field) { return field.first == "language"; });
    if (!names_language) form.emplace_back("language", language);
    request.form = std::move(form);
    request.headers = {{"Referer", "http://club.test/text_edit.asp?ProgramPage=x"}};
    if (!language.empty()) request.session.emplace_back("TextLanguage", vb::Variant(language));
    return request;
  }

  // A stored value ("null" for Null, "none" without the row).
  std::string Stored(const std::string& sql, const vb::Variant& key) {
    db::Connection connection = site_.Connect();
    db::Recordset row = connection.Execute(sql, key);
    if (row.Eof()) return "none";
    return row.Field(0).IsNull() ? "null" : row.Field(0).ToText();
  }
  std::string Text(const std::string& table, const std::string& column, int id) {
    return Stored("SELECT " + column + " FROM " + table + " WHERE Id = ?", vb::Variant(id));
  }
  std::string Label(int box, const std::string& language = "_Eng") {
    return Stored("SELECT DropDownBoxName" + language + " FROM DropDownValues WHERE DropDownBoxId = ?",
                  vb::Variant(box));
  }
  std::string PagesValue(const std::string& column, const std::string& mark) {
    return Stored("SELECT " + column + " FROM Pages WHERE Mark = ?", vb::Variant(mark));
  }
};

}  // namespace texts_test
