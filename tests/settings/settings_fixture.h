// tests/settings/settings_fixture.h: a fixture site for the settings pages.
//
// The frame fixture's plain skin with the cell colours kDark and kBright, its members
// "member" (group "Member") and "boss" (administrator group); helpers to set the Member group's
// rights, set up a settings form's rights and texts, post a form with its referer, read one value
// and cut a stretch of blocks out of an output. Shared by the settings tests.
#pragma once

#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "items/items_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace settings_test {

using frame_test::FrameSite;
using items_test::Stretch;
using namespace testing_support::page_test;

// The skin's cell colours (FrameSite::UseShortCellColours; pages write a skin colour only when it is one).
inline const std::string kDark = "DarkKhaki";
inline const std::string kBright = "Beige";

class SettingsSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    UseShortCellColours();
  }

  // A settings form as its tests set it up: the Member group's rights "VU" on `menu_item`, the
  // page texts "T1".."T<form_texts>" of the form `page` and `reply_texts` of its reply page.
  void SetUpForm(int menu_item, const std::string& page, int form_texts, const std::string& reply,
                 const std::vector<std::string>& reply_texts) {
    SetRight(menu_item, "VU");
    SetTexts(page, testing_support::MarkerTexts("T", form_texts));
    SetTexts(reply, reply_texts);
  }

  // A post of `form` to `page` with the Referer of the form page `form_page`.
  static PageRequest Post(const std::string& page, const std::string& form_page, host::NameValueList form,
                          const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn(page, user);
    request.form = std::move(form);
    request.method = "POST";
    request.headers = {{"Referer", "http://club.test/" + form_page}};
    return request;
  }

  // The first value of `sql` as text ("null" for Null, "none" without a row).
  std::string Value(const std::string& sql) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute(sql);
    if (rows.Eof()) return "none";
    const vb::Variant value = rows.Field(0);
    return value.IsNull() ? "null" : value.ToText();
  }
};

}  // namespace settings_test
