// tests/pages/accessible_names_test.cpp: the reader of control names that the page tests use
// finds each kind of unnamed or wrongly tied control, and names the well-tied ones.
#include "support/accessible_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testing_support::AccessibleName;
using testing_support::UnnamedControls;

struct Planted {
  const char* html;
  std::vector<std::string> faults;
};

// One small page per kind of fault, and pages whose controls are named as they should be.
TEST(AccessibleNames, FindsEachKindOfFault) {
  const Planted kCases[] = {
      {R"(<label for="a">Name</label><input id="a" name="n">)", {}},
      {R"(<label>Name <input name="n"></label>)", {}},
      {R"(<th id="r">Aircraft list</th><th id="c">All rows</th><input type="checkbox" aria-labelledby="r c">)", {}},
      {R"(<button type="submit">Save</button><input type="submit" value="Send"><a href="x">Help</a>)", {}},
      {R"(<label for="s">Skin <span aria-hidden="true">*</span></label><select id="s"><option>A</option></select>)",
       {}},
      {R"(<input type="hidden" name="token" value="1">)", {}},
      {R"(<input type="checkbox" name="C1_View" value="ON">)", {R"(input name="C1_View" type="checkbox": no name)"}},
      {R"(<select name="Skin" aria-label="Skin"></select>)",
       {R"(select name="Skin": aria-label "Skin" names it with text nobody sees)"}},
      {R"(<label for="b">Name</label><input id="a" name="n">)",
       {R"(label for="b": no element has that id)", R"(input name="n" id="a": no name)"}},
      {R"(<label for="a">Name</label><input id="a"><input id="a">)",
       {R"(id "a" stands more than once)", R"(input id="a": no name)"}},
      {R"(<input type="checkbox" aria-labelledby="r c"><th id="r">Row</th>)",
       {R"(input type="checkbox": aria-labelledby names no element "c")", R"(input type="checkbox": no name)"}},
      {R"(<button type="submit" name="Assign">&#8644;</button>)",
       {"button name=\"Assign\" type=\"submit\": named only by signs \"\xE2\x87\x84\""}},
      {R"(<label>Group <select name="g"></select> Search <input name="q"></label>)",
       {R"(label: one label around 2 controls)"}},
      {R"(<label for="u">UserBox</label><select id="u" name="UserBox"></select>)",
       {R"(select name="UserBox" id="u": named by its field name)"}},
      {R"(<label for="d"></label><div id="d"></div>)",
       {R"(label for="d": a label without text)", R"(label for="d": names a div, not a control)"}},
      {R"(<a href="home.asp"><span aria-hidden="true">&middot;</span></a><a href="t.asp" title="Edit"><svg></svg></a>)",
       {R"(a href="home.asp": no name)"}},
  };
  for (const Planted& row : kCases) {
    EXPECT_EQ(UnnamedControls(row.html), row.faults) << row.html;
  }
}

// The name an assistive reader gives: the labelled-by texts in their order, a label's text without
// the options of the list it wraps, a button's text.
TEST(AccessibleNames, ReadsTheNameFromTheTiedText) {
  EXPECT_EQ(AccessibleName(R"(<th id="r">Aircraft<br>list</th><th id="c"><span>All rows</span></th>)"
                           R"(<input name="C1" aria-labelledby="r c">)",
                           "name=\"C1\""),
            "Aircraft list All rows");
  EXPECT_EQ(AccessibleName(R"(<label><span>Group</span><select name="g"><option>Member</option></select></label>)",
                           "name=\"g\""),
            "Group");
  EXPECT_EQ(AccessibleName(R"(<button name="b">&#8644; <span class="visually-hidden">Move</span></button>)",
                           "name=\"b\""),
            "\xE2\x87\x84 Move");
}

}  // namespace
