// tests/events/event_form_test.cpp: the event forms event_add.asp and event_edit.asp, in-process.
//
// Rows show when their label text is set and alternate the bright and dark cell colours; the
// colour list writes the stored option markup with its markers decoded and selects the event's
// colour; the group list marks the groups of the Disabled list; the ID, the owner rule and the
// rights decide between the form, its submit part and the exits. Outputs are compared block by
// block (marker template: block n is "[n]").
#include <gtest/gtest.h>

#include "events/event_form.h"
#include "events_fixture.h"

namespace events_test {
namespace {

constexpr int kAddFirstRow = 162;   // after the heading and the token
constexpr int kEditFirstRow = 165;  // after the heading, the two exits, the token and the ID

// The rows of a form whose first row starts at `first`: name (8 blocks), colour (13), groups (14),
// then text 5, the submit part and the form's end.
struct FormBlocks {
  int name, colour, groups, end;
  explicit FormBlocks(int first) : name(first), colour(first + 8), groups(first + 21), end(first + 35) {}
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
    request.blocks = 217;
    return RunPage(site_, request);
  }

  PageRun Edit(const std::string& id) {
    PageRequest request = Member("event_edit");
    request.query = {{"ID", id}};
    request.blocks = 220;
    return RunPage(site_, request);
  }
};

const std::string kRed = "<option STYLE=Color:#FF0000 value=\"#FF0000\">Red</option>";

TEST_F(EventForms, EntryFormRowsColoursGroupsAndSubmit) {
  SetEventRights("VI", "V");
  const PageRun run = Add();
  ASSERT_FALSE(run.failed()) << run.error;
  const FormBlocks at(kAddFirstRow);
  EXPECT_EQ(run.session.Get("http_referer").ToText(), "event_add.asp_x");
  EXPECT_NE(run.output.find("[11]js&#39;1[12]js2[13]"), std::string::npos);
  EXPECT_EQ(Stretch(run.output, at.name, at.colour), "[162]BR[163]FF[164]2[165]FC[166]Name:[167]BR[168][169]");
  // Values in the order of their leading number (markup counts as 0), markers decoded, blanks trimmed.
  EXPECT_EQ(Stretch(run.output, at.colour, at.groups),
            "[170]DK[171]FF[172]2[173]FC[174]Colour:[175]DK[176][177]" + kRed + "[177]9 'x' ?:?[177]10 ten[182]");
  EXPECT_EQ(Stretch(run.output, at.groups, at.end),
            "[183]BR[184]FF[185]2[186]FC[187]Groups:[188]BR[189]"
            "[193]Administrator[194]Administrator[195][193]Member[194]Member[195][196]");
  EXPECT_EQ(Stretch(run.output, at.end, at.end + 5), "[197]Note[198][199]Save[200][201]");
}

TEST_F(EventForms, RowsLeftOutKeepTheColourAlternationAndNoInsertRightHidesSubmit) {
  SetEventRights("V", "V");
  SetTexts("event_add", {"Head", "", "Colour:", "Groups:", "Note", "Save"});
  const PageRun run = Add();
  ASSERT_FALSE(run.failed()) << run.error;
  const FormBlocks at(kAddFirstRow);
  EXPECT_EQ(Stretch(run.output, at.name, at.colour), "<no block 162>");
  EXPECT_EQ(Stretch(run.output, at.colour, at.colour + 1), "[170]BR");
  EXPECT_EQ(Stretch(run.output, at.groups, at.groups + 1), "[183]DK");
  EXPECT_EQ(Stretch(run.output, at.end, at.end + 5), "[197]Note[198][201]");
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
                c.submits ? "[200]Note[201][202]Save[203][204]" : "[200]Note[201][204]")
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
  EXPECT_NE(run.output.find("<option STYLE=Color:#FF0000 value=\"#FF0000\"[181]>Red"), std::string::npos);
  EXPECT_EQ(Stretch(run.output, at.groups + 6, at.end),
            "[192][196]Administrator[197]Administrator[198]"
            "[193]Club Members[194]Club Members[195][193]Member[194]Member[195][199]");

  // A colour no value carries is offered as one more entry, selected; "member" is not "Member".
  run = Edit(std::to_string(AddEvent("Tow", "other", "#123456", "member")));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, at.colour + 7, at.groups),
            "[180]" + kRed + "[180]9 'x' ?:?[180]10 ten[182]#123456[183]#123456[184][185]");
  EXPECT_NE(Stretch(run.output, at.groups, at.end).find("[196]Member"), std::string::npos);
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
    EXPECT_EQ(Stretch(run.output, at.colour + 9, at.groups), "[182]" + c.offered + "[183]" + c.offered + "[184][185]")
        << c.stored;
  }
}

TEST(EventColour, ColourMarkAt) {
  struct Case {
    std::string option, colour, marked;
  } const cases[] = {
      {"<option value=#FF0000>R</option>", "#FF0000", "<option value=#FF0000 SELECTED>R</option>"},
      {"<option value=#FF0000>R</option>", "#ff0000", "<option value=#FF0000 SELECTED>R</option>"},
      {"<option VALUE = \"#ff0000\">R</option>", " #FF0000 ", "<option VALUE = \"#ff0000\" SELECTED>R</option>"},
      {"<option value='#FF0000'>R</option>", "#FF0000", "<option value='#FF0000' SELECTED>R</option>"},
      {"<option style=x value=#FF00001>R</option>", "#FF0000", ""},
      {"<option value=#00FF00>R</option>", "#FF0000", ""},
      {"<option value=#FF0000>R</option>", "", ""},
  };
  for (const Case& c : cases) {
    // The form writes the template's " SELECTED" at the mark.
    const std::optional<std::size_t> mark = pelko::events::ColourMarkAt(c.option, c.colour);
    EXPECT_EQ(mark.has_value(), !c.marked.empty()) << c.option << " / " << c.colour;
    const std::string result = mark ? std::string(c.option).insert(*mark, " SELECTED") : c.option;
    EXPECT_EQ(result, c.marked.empty() ? c.option : c.marked) << c.option << " / " << c.colour;
  }
}

}  // namespace
}  // namespace events_test
