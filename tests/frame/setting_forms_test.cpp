// tests/frame/setting_forms_test.cpp: settings values in the form pages write them.
//
// The kind follows from the column's name; a colour is written only when it is one, a size only
// as a number, a font only as a list of font names, a picture only as a plain file name, other
// text escaped; a value that is not of its kind writes nothing, so no stored value can leave its
// attribute, its style rule or the style element.
#include <gtest/gtest.h>

#include "frame/setting_forms.h"

namespace frame_test {
namespace {

TEST(SettingForms, EachColumnKindHasItsPageForm) {
  constexpr const char* kAttack = "\"'><img src=x onerror=alert(1)>";
  struct Case {
    const char* column;
    const char* stored;
    const char* written;
  } const cases[] = {
      {"Menu_Color", "#1F5FAD", "#1F5FAD"},
      {"Border_Color", "NavajoWhite", "NavajoWhite"},
      {"Title_Color", kAttack, ""},
      {"Link_Color", "red;background:url(//evil.example/x)", ""},
      {"Font_Size", " 2 ", "2"},
      {"Border_Size", "1\" onmouseover=\"x", ""},
      {"Cell_Width", "120", "120"},
      {"Cell_Height", "-5", ""},
      {"Font", "Verdana, Arial, Helvetica, sans-serif", "Verdana, Arial, Helvetica, sans-serif"},
      {"Weekday_Font", "\"Trebuchet MS\", Arial", "'Trebuchet MS', Arial"},
      {"Reservation_Font", "Arial;} body{display:none", ""},
      {"Font", "x</style><script>alert(1)</script>", ""},
      {"Login_Image", "runway.svg", "runway.svg"},
      {"Background_Image", "x') ; background:url('//evil.example/y", ""},
      {"Login_Image", "../../secret.txt", ""},
      {"Program_Title", "Club \"A\" & <b>B</b>", "Club &quot;A&quot; &amp; &lt;b&gt;B&lt;/b&gt;"},
      {"Page_Title", kAttack, "&quot;&#39;&gt;&lt;img src=x onerror=alert(1)&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
    EXPECT_EQ(pelko::SettingPageForm(c.column, vb::Variant(c.stored)).ToText(), c.written);
  }
  EXPECT_TRUE(pelko::SettingPageForm("Menu_Color", vb::Variant::Null()).IsNull());
}

}  // namespace
}  // namespace frame_test
