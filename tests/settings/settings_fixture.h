// tests/settings/settings_fixture.h: a fixture site for the settings pages.
//
// The frame fixture's plain skin with the cell colours kDark and kBright, its members
// "member" (group "Member") and "boss" (administrator group); helpers to set the Member group's
// rights, post a form with its referer, read one value and cut a stretch of blocks out of an
// output. Shared by the settings tests.
#pragma once

#include <string>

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
