// tests/events/event_form_test.cpp: the event forms event_add.asp and event_edit.asp, in-process.
//
// Rows show when their label text is set and alternate the bright and dark cell colours; the colour
// list builds one option per colour value from its colour and name (never the stored markup) and
// selects the event's colour; the group list marks the groups of the Disabled list; the ID, the
// owner rule and the rights decide between the form, its submit part and the exits. Outputs are
// compared block by block (marker template: block n is "[n]").
#include <gtest/gtest.h>

#include "events/event_form.h"
#include "events_fixture.h"

namespace events_test {
namespace {

constexpr int kAddFirstRow = 162;   // after the heading and the token
constexpr int kEditFirstRow = 165;  // after the heading, the two exits, the token and the ID

// The rows of a form whose first row starts at `first`: name (8 blocks), colour (17), groups (14),
// then text 5, the submit part and the form's end.
struct FormBlocks {
  int name, colour, groups, end;
  explicit FormBlocks(int first) : name(first), colour(first + 8), groups(first + 25), end(first + 39) {}
};

class EventForms : public EventSite {
 protected:
  void SetUp() override {
    EventSite::SetUp();
    const std::vector<std::string> texts{"Head", "Name:", "Colour:", "Groups:", "Note", "Save", "js'1", "js2"};
    SetTexts("event_add", texts);
    SetTexts("event_edit", texts);
    site_.Execute(
        "INSERT INTO DropDownValues (COLOR) VALUES ('10 ten'), ('  9 #:#x#:# ?:?  '), "
        "('@:@option STYLE=Color:#FF0000 value=\"#FF0000\"¬:¬Red@:@/option¬:¬')");
  }

  PageRun Add() {
    PageRequest request = Member("event_add");
    return RunPage(site_, request);
  }

  PageRun Edit(const std::string& id) {
    PageRequest request = Member("event_edit");
    request.query = {{"ID", id}};
    return RunPage(site_, request);
  }
};

// The colour list's entry of a colour value whose first block is `at`, chosen or not.
std::string Entry(int at, const std::string& colour, const std::string& name, bool chosen = false) {
  return Block(at) + colour + Block(at + 1) + colour + Block(at + 2) + (chosen ? Block(at + 3) : "") + Block(at + 4) +
         name + Block(at + 5);
}

TEST_F(EventForms, EntryFormRowsColoursGroupsAndSubmit) {
  SetEventRights("VI", "V");
  const PageRun run = Add();
  ASSERT_FALSE(run.failed()) << run.error;
  const FormBlocks at(kAddFirstRow);
  EXPECT_EQ(run.session.Get("http_referer").ToText(), "event_add.asp_x");
  EXPECT_NE(run.output.find("[11]js&#39;1[12]js2[13]"), std::string::npos);
  EXPECT_EQ(Stretch(run.output, at.name, at.colour),
            "[162]Beige[163]FF[164]2[165]Fuchsia[166]Name:[167]Beige[168][169]");
  // One entry per value that names a colour: its colour and name; values that name none are not offered.
  EXPECT_EQ(Stretch(run.output, at.colour, at.groups),
            "[170]DarkKhaki[171]FF[172]2[173]Fuchsia[174]Colour:[175]DarkKhaki[176]" + Entry(177, "#FF0000", "Red") +
                "[186]");
  EXPECT_EQ(Stretch(run.output, at.groups, at.end),
            "[187]Beige[188]FF[189]2[190]Fuchsia[191]Groups:[192]Beige[193]"
            "[197]Administrator[198]Administrator[199][197]Member[198]Member[199][200]");
  EXPECT_EQ(Stretch(run.output, at.end, at.end + 5), "[201]Note[202][203]Save[204][205]");
}

TEST_F(EventForms, RowsLeftOutKeepTheColourAlternationAndNoInsertRightHidesSubmit) {
  SetEventRights("V", "V");
  SetTexts("event_add", {"Head", "", "Colour:", "Groups:", "Note", "Save"});
  const PageRun run = Add();
  ASSERT_FALSE(run.failed()) << run.error;
  const FormBlocks at(kAddFirstRow);
  EXPECT_EQ(Stretch(run.output, at.name, at.colour), "<no block 162>");
  EXPECT_EQ(Stretch(run.output, at.colour, at.colour + 1), "[170]Beige");
  EXPECT_EQ(Stretch(run.output, at.groups, at.groups + 1), "[187]DarkKhaki");
  EXPECT_EQ(Stretch(run.output, at.end, at.end + 5), "[201]Note[202][205]");
}

TEST_F(EventForms, EntryFormNeedsTheViewRight) {
  SetEventRights("I", "V");
  const PageRun run = Add();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "view_denied.asp");
}

TEST_F(EventForms, EditFindsTheRowByANumberOnly) {
  SetEventRights("", "VSU");
  const long long id = AddEvent("Gone", "member");
  site_.Execute("DELETE FROM Events WHERE ID = ?", id);
  const long long kept = AddEvent("Kept", "member");
  for (const std::string& bad :
       std::vector<std::string>{std::to_string(id), "", "abc", "1.5", "-1", "99999999999999"}) {
    const PageRun run = Edit(bad);
    ASSERT_FALSE(run.failed()) << bad << ": " << run.error;
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=event") << bad;
  }
  const PageRun run = Edit(" " + std::to_string(kept) + " ");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(run.session.Get("http_referer").ToText(), "event_edit.asp_x");
  EXPECT_NE(run.output.find("[163]" + std::to_string(kept) + "[164]"), std::string::npos);
}

TEST_F(EventForms, OwnerRuleOpensTheRowAndShowsTheSubmitPart) {
  struct Case {
    std::string rights, owner;
    bool opens, submits;
  } const cases[] = {
      {"V", "member", true, true},   {"V", "other", false, false}, {"V", "", false, false},
      {"VS", "other", true, false},  {"VSU", "other", true, true}, {"VSu", "other", true, false},
      {"Vs", "other", false, false},
  };
  const FormBlocks at(kEditFirstRow);
  for (const Case& c : cases) {
    SetEventRights("", c.rights);
    const PageRun run = Edit(std::to_string(AddEvent("Trip", c.owner)));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, c.opens ? "" : "view_denied.asp") << c.rights << " " << c.owner;
    if (c.opens) {
      EXPECT_EQ(Stretch(run.output, at.end, at.end + 5),
                c.submits ? "[204]Note[205][206]Save[207][208]" : "[204]Note[205][208]")
          << c.rights << " " << c.owner;
    }
  }
}

TEST_F(EventForms, EditShowsTheStoredValues) {
  SetEventRights("", "VS");
  site_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES ('Club Members')");
  const FormBlocks at(kEditFirstRow);
  // The stored colour in other letter case is still selected; the list's ",," drops the empty
  // entry; a group is marked by its name without blanks; the name is escaped.
  PageRun run = Edit(std::to_string(AddEvent("<b>A&B", "other", " #ff0000 ", "ClubMembers,,Member")));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, at.name + 6, at.colour), "[171]&lt;b&gt;A&amp;B[172]");
  EXPECT_EQ(Stretch(run.output, at.colour + 7, at.groups), Entry(180, "#FF0000", "Red", true) + "[189]");
  EXPECT_EQ(Stretch(run.output, at.groups + 6, at.end),
            "[196][200]Administrator[201]Administrator[202]"
            "[197]Club Members[198]Club Members[199][197]Member[198]Member[199][203]");

  // A colour no value carries is offered as one more entry, selected; "member" is not "Member".
  run = Edit(std::to_string(AddEvent("Tow", "other", "#123456", "member")));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, at.colour + 7, at.groups),
            Entry(180, "#FF0000", "Red") + "[186]#123456[187]#123456[188][189]");
  EXPECT_NE(Stretch(run.output, at.groups, at.end).find("[200]Member"), std::string::npos);
}

// The stored colour that no value carries is offered only as a colour: one of another shape is
// offered as none, so that it can never leave the option's attribute.
TEST_F(EventForms, AStoredColourThatIsNoColourIsOfferedAsNone) {
  SetEventRights("", "VS");
  const FormBlocks at(kEditFirstRow);
  struct Case {
    std::string stored, offered;
  } const cases[] = {
      {"#123456", "#123456"},
      {"NavajoWhite", "NavajoWhite"},
      {"red\" onmouseover=alert(1) x=\"", ""},
      {"<b>", ""},
  };
  for (const Case& c : cases) {
    const PageRun run = Edit(std::to_string(AddEvent("Tow " + c.stored, "other", c.stored)));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, at.colour + 13, at.groups), "[186]" + c.offered + "[187]" + c.offered + "[188][189]")
        << c.stored;
  }
}

// The colour list is built from the data: a value's markup never reaches the page, a value that
// holds markup around a colour offers that colour under its name, and one whose markup names no
// colour of the events' form is not offered (nobody could choose it).
TEST_F(EventForms, ColourListIsBuiltFromTheValuesNotTheirMarkup) {
  SetEventRights("VI", "V");
  struct Case {
    const char* stored;
    std::string entry;  // "" : not offered
  } const cases[] = {
      {"@:@option STYLE=Color:#1F5FAD value=\"#1F5FAD\"¬:¬Blue@:@/option¬:¬", Entry(177, "#1F5FAD", "Blue")},
      {"@:@font color=#2E8B57¬:¬Green@:@/font¬:¬", Entry(177, "#2E8B57", "Green")},
      {"@:@option value=\"#0000FF\" onmouseover=alert(1)¬:¬Ink @:@b¬:¬x@:@/b¬:¬@:@/option¬:¬",
       Entry(177, "#0000FF", "Ink")},
      {"@:@option value=\"#0000FF\"¬:¬@:@img src=x onerror=alert(1)¬:¬@:@/option¬:¬", Entry(177, "#0000FF", "#0000FF")},
      {"@:@option value=\"x\" onmouseover=alert(1)¬:¬Bad@:@/option¬:¬", ""},
      {"@:@/select¬:¬@:@form action=//evil.example¬:¬", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    site_.Execute("DELETE FROM DropDownValues WHERE COLOR <> ''");
    site_.Execute("INSERT INTO DropDownValues (COLOR) VALUES (?)", c.stored);
    const PageRun run = Add();
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Stretch(run.output, FormBlocks(kAddFirstRow).colour + 6, FormBlocks(kAddFirstRow).groups),
              "[176]" + c.entry + "[186]");
    for (const char* raw : {"onmouseover", "<img", "<form", "<b>", "</select>"}) {
      EXPECT_EQ(run.output.find(raw), std::string::npos) << raw;
    }
  }
}

}  // namespace
}  // namespace events_test
