// tests/pages/control_names_test.cpp: the check that every control and link of a page has a name
// from visible text, on planted pages: each kind of fault it must report, and pages it must pass.
#include "support/control_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testing_support::ControlNameFaults;

// One row pairs a small piece of markup with the complete answer expected for it. An empty fault
// list is a claim in itself: the markup must pass without any report.
struct Case {
  // Printed only when the row's comparison fails, so it has to say which situation the row plants;
  // the check itself never receives it.
  const char* what;
  const char* html;
  // Compared as whole strings, in the order reported. A control is written as its tag, then name,
  // id, href or type in a fixed order, whatever the order in the markup: <input type="text"
  // name="Sign"> is expected as "input name=Sign type=text".
  std::vector<std::string> faults;
};

// Faulty pages come mostly first and passing ones after, but two rows further down expect a fault
// as well, so go by the list and not by the position. Several rows are near twins that mark a
// border: an aria-label in words passes on a button or link but is a fault on a select, and an
// empty button hidden from readers passes only with tabindex="-1". In the row with one label
// around two controls, the label counts for the first, so just the search box is also reported as
// having no name.
const Case kCases[] = {
    {"a caption cell not tied to its field",
     R"(<table><tr><th>Sign</th><td><input type="text" name="Sign"></td></tr></table>)",
     {"input name=Sign type=text: no name from visible text"}},
    {"a list without a label",
     R"(<select name="Seats"><option>1</option></select>)",
     {"select name=Seats: no name from visible text"}},
    {"a field name as the name",
     R"(<select name="UserBox" aria-label="UserBox"></select>)",
     {"select name=UserBox: named by aria-label \"UserBox\", not by a visible label"}},
    {"a button named by its field name",
     R"(<button type="submit" name="Search" aria-label="Search"></button>)",
     {"button name=Search type=submit: named by its field name \"Search\""}},
    {"an icon button",
     R"(<button type="submit"><svg aria-hidden="true"><circle r="6"/></svg></button>)",
     {"button type=submit: no name from visible text"}},
    {"a button whose aria-label, which readers take before its text, is a sign",
     R"(<button type="button" aria-label="&#215;">Close</button>)",
     {"button type=button: named \"\u00D7\", no word"}},
    {"a link named by an arrow",
     R"(<a class="nav" href="calendar.asp?d=1" aria-label="&#8249;">&#8249;</a>)",
     {"a href=calendar.asp?d=1: named \"\u2039\", no word"}},
    {"a help link named by a question mark",
     R"(<a href="help.asp?ID=Sign" aria-label="?">?</a>)",
     {"a href=help.asp?ID=Sign: named \"?\", no word"}},
    {"one label around two controls",
     R"(<label><span>Search</span><select name="GroupBox"></select><input type="search" name="SearchFor"></label>)",
     {"a label holds 2 controls: select name=GroupBox, input name=SearchFor type=search",
      "input name=SearchFor type=search: no name from visible text"}},
    {"two labels for one control",
     R"(<label for="a">Name</label><label>Last<input id="a" name="N"></label>)",
     {"input name=N id=a: 2 labels"}},
    {"a label for a missing id", R"(<label for="gone">Name</label>)", {"label for=\"gone\" names no control"}},
    {"an id twice",
     R"(<label for="a">One</label><input id="a" name="x"><span id="a">Two</span>)",
     {"id \"a\" stands twice"}},
    {"labelledby naming a missing cell",
     R"(<input name="Sign" aria-labelledby="cap-Sign">)",
     {"input name=Sign: aria-labelledby names no element \"cap-Sign\"", "input name=Sign: no name from visible text"}},
    {"a label whose text is hidden from readers",
     R"(<label for="d"><span aria-hidden="true">Date</span></label><input id="d" name="When">)",
     {"input name=When id=d: no name from visible text"}},

    {"a label tied by for/id",
     R"(<th><label for="item-Sign">Call sign</label></th><td><input id="item-Sign" name="Sign"></td>)",
     {}},
    {"a caption cell named by labelledby",
     R"(<th id="cap-Seats">Seats</th><td><select name="Seats" aria-labelledby="cap-Seats"></select></td>)",
     {}},
    {"labelledby naming hidden words and a caption",
     R"(<span hidden id="w-desc">sort descending</span><span id="h-Sign">Sign</span><a href="v.asp?o=Sign_Up" aria-labelledby="h-Sign w-desc">&#9660;</a>)",
     {}},
    {"labelledby naming an element whose words are hidden from readers",
     R"(<span id="w"><span aria-hidden="true">Month</span></span><select name="M" aria-labelledby="w"></select>)",
     {"select name=M: no name from visible text"}},
    {"a wrapping label, the box's text beside it",
     R"(<label class="check"><input type="checkbox" name="G" value="Member"><span>Member</span></label>)",
     {}},
    {"buttons named by their text, their value or their label",
     R"(<button type="submit">Save</button><input type="submit" value="Sign in"><button aria-label="Search"><svg aria-hidden="true"></svg></button>)",
     {}},
    {"links named by text, an image's alt, a label in words",
     R"(<a href="a.asp">Next &rsaquo;</a><a href="b.asp"><img src="de.png" alt="Deutsch"></a><a href="c.asp" aria-label="Previous month">&#8249;</a><a href="p.asp?page=2">2</a>)",
     {}},
    {"hidden fields and controls in a hidden part",
     R"(<input type="hidden" name="ID" value="1"><tr hidden><td><textarea name="Notes"></textarea></td></tr>)",
     {}},
    {"a control hidden from readers and out of the tab order (a form's default button)",
     R"(<button type="submit" name="submit" value="save" tabindex="-1" aria-hidden="true"></button>)",
     {}},
    {"a control hidden from readers that Tab still reaches",
     R"(<div aria-hidden="true"><button type="submit" name="go"></button></div>)",
     {"button name=go type=submit: hidden from readers but reached by Tab"}},
    {"a link named by its title",
     R"(<a href="text_edit.asp" title="Edit the texts"><svg aria-hidden="true"></svg></a>)",
     {}},
    {"text inside a script or a comment is no markup",
     R"(<script>var s = '<input name="x">';</script><!-- <button></button> --><p>ok</p>)",
     {}},
};

// No part is named here, so the whole of each fragment is read. The rows share no state and can be
// added or moved freely.
TEST(ControlNames, ReportsEachUnnamedControlAndPassesNamedOnes) {
  for (const Case& c : kCases) {
    // Equality of the whole lists makes a surplus fault, a missing one or a changed order fail the
    // row. EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(ControlNameFaults(c.html), c.faults) << c.what;
  }
}

// Only the part named is looked at, but an id repeated outside it still counts.
TEST(ControlNames, LooksOnlyInsideThePartNamed) {
  // The id x stands first on a span in the nav and again on the input in main. The nav also holds
  // a link without a name, which would add a fault if the check read outside the part asked for.
  const std::string page = R"(<nav><a href="home.asp"></a><span id="x"></span></nav>)"
                           R"(<main><label for="x">Sign</label><input id="x" name="Sign"><button></button></main>)";
  // The label's x leads to the first element with that id, the span outside main, so the label
  // names no control and the input stays unnamed although its own id matches. In the table's row
  // with an id twice the input comes first, and only the repeated id is reported. The nav's empty
  // link must be absent from this list. Faults of ids and labels precede those of the controls,
  // which follow in page order.
  EXPECT_EQ(ControlNameFaults(page, "main"),
            (std::vector<std::string>{"id \"x\" stands twice", "label for=\"x\" names no control",
                                      "input name=Sign id=x: no name from visible text",
                                      "button: no name from visible text"}));
}

}  // namespace
