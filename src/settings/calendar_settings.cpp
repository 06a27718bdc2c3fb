// src/settings/calendar_settings.cpp: the execute method of calendar_settings.asp.
#include "settings/calendar_settings.h"

#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"
#include "settings/calendar_settings_fields.h"
#include "settings/form_blocks.h"
#include "settings/settings_opening.h"

namespace pelko {
namespace {

// Writes the calendar settings form as one long run of values placed between the page's blocks.
// The execute method opens the page, reads the settings row, then lets Rows and SubmitPart write
// the form before closing. Rows passes the columns to CheckRow, FirstDayRow or ValueRow, each of
// which starts at the block where the last one stopped. That position is shared state in frame_,
// so adding, dropping or reordering a value shifts whatever follows.
constexpr std::string_view kDark = "Dark_Cell_Color";
constexpr std::string_view kBright = "Bright_Cell_Color";

}  // namespace

void ccalendar_settings::Execccalendar_settings() {
  settings::SettingsOpening(frame_, {.first_head_text = 34});
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(1)),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size"))});
  // The column list is made for the current language because Rows reads Header and Footer under
  // names that end in it.
  db::Recordset row = frame_.Connection().Execute("SELECT " + settings::CalendarColumns(frame_.Language()) +
                                                  " FROM Calendar_Settings" + std::string(kCalendarSettingsWhere));
  RequireRow(row, kCalendarSettingsRow);
  frame_.Blocks.Next();
  frame_.RefererToken("calendar_settings.asp_x");
  Rows(row);
  SubmitPart();
  row.Close();
  frame_.Blocks.Next();
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

// A check box row: the label cell, the value cell's colours, the checked block when True.
void ccalendar_settings::CheckRow(std::string_view colour, std::initializer_list<FormedValue> label,
                                  const vb::Variant& value) {
  const StoredMarkup cell = frame_.Setting(colour);
  frame_.ValuesThenBlocks({AsMarkup(cell)});
  // Each label part is written by a call of its own, so the length of the list must fit the gaps
  // in that row's label cell; it differs from row to row.
  for (const FormedValue& part : label) frame_.ValuesThenBlocks({part});
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(cell)});
  settings::CheckedBlock(frame_, IsYes(value));
}

// A value row: the label cell, the value cell's colours, the stored value as stored.
void ccalendar_settings::ValueRow(std::string_view colour, std::initializer_list<FormedValue> label,
                                  const vb::Variant& value) {
  const StoredMarkup cell = frame_.Setting(colour);
  frame_.ValuesThenBlocks({AsMarkup(cell)});
  for (const FormedValue& part : label) frame_.ValuesThenBlocks({part});
  // The stored value goes in as text, while the colours, fonts and captions around it go in as
  // markup.
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(cell), AsText(value)});
}

// Seven weekday options, captioned by their full names; the stored day's marked.
void ccalendar_settings::FirstDayRow(const vb::Variant& stored) {
  const StoredMarkup cell = frame_.Setting(kBright);
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Name(6)), AsMarkup(cell),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")), AsMarkup(cell)});
  // Null is ruled out first, and CDbl below runs just for numeric values. A stored 2 marks the
  // second entry; 0, 2.5, 9 or a word marks none, and the list still comes out whole.
  const bool numeric = !stored.IsNull() && vb::IsNumeric(stored);
  for (int day = 1; day <= 7; ++day) {
    const bool chosen = numeric && vb::CDbl(stored) == day;
    // Full names sit at the even positions: day 1 reads 2 and day 7 reads 14.
    settings::ChoiceEntry(frame_, chosen, AsText(std::to_string(day)),
                          AsMarkup(frame_.WeekdayNames.Markup(static_cast<std::size_t>(2 * day))));
  }
  // The position is set by name after the loop, so the next row does not depend on which entry was
  // marked.
  frame_.Blocks.JumpTo("after entries");
}

void ccalendar_settings::Rows(const db::Recordset& row) {
  // With no row, each column reads as an empty Variant, so the same sequence of blocks is still
  // written, with blank values.
  const auto value = [&](std::string_view column) { return row.Eof() ? vb::Variant() : row.Field(column); };
  const std::string language = frame_.Language();
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  const StoredMarkup colour = frame_.Setting("Font_Color");
  CheckRow(kDark, {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(2))},
           value("Abbreviate_Days"));
  CheckRow(kBright, {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(3))},
           value("Abbreviate_Months"));
  // Nine label parts instead of four: the caption is followed by a second font run for the note in
  // text 5, in which the colour fills two gaps.
  CheckRow(kDark,
           {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(4)), AsMarkup(font), AsMarkup(size),
            AsMarkup(colour), AsMarkup(colour), AsMarkup(frame_.Text(5))},
           value("Reservation_Display"));
  FirstDayRow(value("First_Day"));
  ValueRow(kDark, {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(7))}, value("Page_Title"));

  // Row 6: the browser's block in the label cell.
  frame_.Out.Markup(frame_.Setting(kBright));
  frame_.Blocks.Next();
  settings::BrowserBlock(frame_);
  const StoredMarkup bright = frame_.Setting(kBright);
  // This row takes size before font in its label cell, unlike the rows written by ValueRow;
  // swapping them would put each value in the other's gap.
  frame_.ValuesThenBlocks({AsMarkup(frame_.Name(8)), AsMarkup(size), AsMarkup(font), AsMarkup(bright), AsMarkup(font),
                           AsMarkup(size), AsMarkup(bright), AsText(value("Background_Color"))});

  // Rows whose label has the plain four parts: font, size, colour and caption. Rows with other
  // parts are written out singly between these runs, because the form's order must hold.
  struct Plain {
    std::string_view column;
    int text;
  };
  // Row 6 was bright, so this run starts dark; its four rows end bright, and the single row after
  // it is dark again.
  bool dark = true;
  for (const Plain& plain : {Plain{"Font_Color", 9}, Plain{"Weekday_Font", 10}, Plain{"Weekday_Font_Size", 11},
                             Plain{"Weekday_Font_Color", 12}}) {
    ValueRow(dark ? kDark : kBright,
             {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(plain.text))},
             value(plain.column));
    dark = !dark;
  }
  ValueRow(kDark,
           {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(13)), AsMarkup(frame_.Text(14))},
           value("Weekday_Background_Color"));
  // Starts bright after the dark row above. Five rows end on bright, which is why the next single
  // row is fixed as dark.
  dark = false;
  for (const Plain& plain : {Plain{"Date_Font", 15}, Plain{"Date_Font_Size", 16}, Plain{"Date_Font_Color", 17},
                             Plain{"Date_Background_Color", 18}, Plain{"Reservation_Font", 19}}) {
    ValueRow(dark ? kDark : kBright,
             {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(plain.text))},
             value(plain.column));
    dark = !dark;
  }
  // Here the size fills two gaps before the colour, and in the next row size and colour come as a
  // pair twice. The repeats belong to the sequence and cannot be folded.
  ValueRow(kDark, {AsMarkup(font), AsMarkup(size), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(20))},
           value("Reservation_Font_Size"));
  ValueRow(kBright,
           {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(size), AsMarkup(colour),
            AsMarkup(frame_.Name(21))},
           value("Reservation_Font_Color"));
  ValueRow(kDark,
           {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(22)), AsMarkup(frame_.Text(23))},
           value("Cell_Background_Color"));
  // Bright again after a dark row; four rows end on dark, so Header follows bright and Footer
  // dark. Adding a row to a run means turning the fixed colours after it.
  dark = false;
  for (const Plain& plain :
       {Plain{"Cell_Width", 24}, Plain{"Cell_Height", 25}, Plain{"Border_Size", 26}, Plain{"Border_Color", 27}}) {
    ValueRow(dark ? kDark : kBright,
             {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(plain.text))},
             value(plain.column));
    dark = !dark;
  }
  // The column name is built from the language, so the form shows the header of the current
  // language alone; Footer works likewise.
  ValueRow(kBright,
           {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(28)), AsMarkup(font), AsMarkup(size),
            AsMarkup(colour), AsMarkup(colour), AsMarkup(frame_.Text(29))},
           value("Header" + language));
  ValueRow(kDark,
           {AsMarkup(font), AsMarkup(size), AsMarkup(colour), AsMarkup(frame_.Name(30)), AsMarkup(font), AsMarkup(size),
            AsMarkup(colour), AsMarkup(colour), AsMarkup(frame_.Text(31))},
           value("Footer" + language));
}

// Text 32 for everyone; the submit control with text 33 only for a group holding "U".
void ccalendar_settings::SubmitPart() {
  frame_.Out.Markup(frame_.Text(32));
  frame_.Blocks.Next();
  // The right decides just whether the submit control is shown; the rows above are written either
  // way.
  if (frame_.RightHolds(menu_items::kCalendarSettings, "U")) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(33));
    frame_.Blocks.Next();
  }
  // Both paths meet here: a group with the right has walked through the submit blocks, one without
  // it skips them, and the closing part starts at the same block.
  frame_.Blocks.JumpTo("after submit");
}

}  // namespace pelko
