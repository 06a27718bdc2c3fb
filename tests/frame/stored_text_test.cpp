// tests/frame/stored_text_test.cpp: the shared text and colour procedures of every page.
//
// The stored-text codec, the notes escaping, the newline escaping for script strings, the colour
// of a drop-down value and the detail rows of an entry, as tables of inputs and results.
#include <gtest/gtest.h>

#include "frame/stored_text.h"
#include "frame/typed_text.h"
#include "platform/value/runtime_error.h"
#include "support/page_runner.h"

namespace frame_test {
namespace {

using pelko::AddDetailRowColoured;
using pelko::DecodeStoredText;
using pelko::DetailTable;
using pelko::DropDownColour;
using pelko::EncodeStoredText;
using pelko::EscapeNewlines;

const std::string kNot = "\xC2\xAC";  // "¬"

TEST(StoredText, EncodeAndDecode) {
  struct Row {
    const char* name;
    vb::Variant plain;
    std::string stored;
  } const rows[] = {
      {"markers in place, trimmed", vb::Variant("  it's <b>bold</b>  "),
       "it#:#s @:@b" + kNot + ":" + kNot + "bold@:@/b" + kNot + ":" + kNot},
      {"nbsp entity in lower case only", vb::Variant("a&nbsp;b&NBSP;c"), "a?:?b&NBSP;c"},
      {"blanks only", vb::Variant("   "), ""},
      {"empty", vb::Variant(""), ""},
      {"null", vb::Variant::Null(), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EncodeStoredText(row.plain), row.stored);
  }
  // Decoding gives back the trimmed text; "?:?" becomes the entity, not a blank.
  EXPECT_EQ(DecodeStoredText(vb::Variant(EncodeStoredText(vb::Variant("  it's <b>bold</b>  ")))), "it's <b>bold</b>");
  EXPECT_EQ(DecodeStoredText(vb::Variant("a?:?b")), "a&nbsp;b");
  EXPECT_EQ(DecodeStoredText(vb::Variant::Null()), "");
  EXPECT_EQ(DecodeStoredText(vb::Variant("  ")), "");
}

// Typed text is served as stored: a typed marker, an apostrophe, markup and blanks stay.
TEST(StoredText, TypedTextIsServedAsStored) {
  const std::string typed = " it's #:# @:@x" + kNot + ":" + kNot + " &lt;x&gt; < y ?:? ";
  EXPECT_EQ(pelko::TypedText(vb::Variant(typed)), typed);
  EXPECT_EQ(pelko::TypedText(vb::Variant::Null()), "");
}

TEST(StoredText, EscapeNewlinesOnlyForCarriageReturnLineFeed) {
  EXPECT_EQ(EscapeNewlines(vb::Variant("one\r\ntwo")), "one\\r\\ntwo");
  EXPECT_EQ(EscapeNewlines(vb::Variant("one\ntwo\rthree")), "one\ntwo\rthree");
  EXPECT_EQ(EscapeNewlines(vb::Variant::Null()), "");
}

class DropDownValues : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("DELETE FROM DropDownValues");
    site_.Execute("INSERT INTO DropDownValues (COLOR, STATUS) VALUES (?, ?)",
                  "@:@option STYLE=Color:#12AB34 value=\"#12AB34\"" + kNot + ":" + kNot + "Green@:@/option" + kNot +
                      ":" + kNot,
                  "@:@font color=#FF0000" + kNot + ":" + kNot + "Broken@:@/font" + kNot + ":" + kNot);
    site_.Execute("INSERT INTO DropDownValues (COLOR, STATUS) VALUES (?, ?)",
                  "@:@option" + kNot + ":" + kNot + "Plain@:@/option" + kNot + ":" + kNot, "");
  }
  testing_support::FixtureSite site_;
};

TEST_F(DropDownValues, ColourOfAShownValue) {
  db::Connection connection = site_.Connect();
  struct Row {
    const char* column;
    const char* value;
    const char* colour;
  } const rows[] = {
      {"COLOR", "Green", "#12AB34"},    // option markup with STYLE=Color:
      {"STATUS", "Broken", "#FF0000"},  // font markup with color=
      {"COLOR", "Plain", "#000000"},    // markup without a colour
      {"COLOR", "Purple", "#000000"},   // no stored value holds it
      {"COLOR", "Gree", "#000000"},     // only the whole shown text counts
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(DropDownColour(connection, row.column, vb::Variant(row.value)), row.colour);
  }
  // The column name goes into the statement: only a value column of DropDownValues is taken.
  EXPECT_THROW(DropDownColour(connection, "COLOR FROM Users --", vb::Variant("Green")), vb::RuntimeError);
}

TEST_F(DropDownValues, DetailRows) {
  db::Connection connection = site_.Connect();
  DetailTable table;
  table.entry = 3;
  // The value's colour as the pages give it: its value list's, none without a list.
  const auto row = [&](std::string_view label, std::string_view value, std::string_view column) {
    AddDetailRowColoured(table, label, value,
                         column.empty() ? "" : DropDownColour(connection, column, vb::Variant(value)));
  };
  row("", "ignored", "");           // no label: no row
  row("Seats", "4 <front>", "");    // no column: no font element
  row("Colour", "Green", "COLOR");  // the value in its colour
  // A label that brings its own colon ("Sign:", the French "Indicatif :") gets no second one.
  row("Sign:", "HB-X", "");
  row("Indicatif :", "HB-Y", "");
  EXPECT_EQ(table.texts[3],
            "<tr><td Class=Comment>Seats:</td><td Class=Comment>4 &lt;front&gt;</td></tr>"
            "<tr><td Class=Comment>Colour:</td><td Class=Comment><font color=#12AB34>Green</font></td></tr>"
            "<tr><td Class=Comment>Sign:</td><td Class=Comment>HB-X</td></tr>"
            "<tr><td Class=Comment>Indicatif:</td><td Class=Comment>HB-Y</td></tr>");
  EXPECT_EQ(table.texts[2], "");
  table.entry = DetailTable::kEntries;  // beyond the last entry: nothing, no failure
  row("Seats", "4", "");
}

}  // namespace
}  // namespace frame_test
