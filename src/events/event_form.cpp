// src/events/event_form.cpp: the rows of the event form and the marking of the stored colour.
#include "events/event_form.h"

#include <cctype>

#include "frame/form_cells.h"
#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko::events {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A colour value of the list as the option element it stores: the apostrophe marker, outer
// blanks, then the markers of "<" and ">".
std::string DecodedOption(const vb::Variant& stored) {
  std::string text = ReplaceAll(stored.ToText(), kMarkApostrophe, "'");
  text = TrimBlanks(text);
  text = ReplaceAll(text, kMarkLess, "<");
  return ReplaceAll(text, kMarkGreater, ">");
}

// The colour values of the value lists, in the order of their leading number.
db::Recordset OpenColourValues(db::Connection& connection) {
  return connection.Execute(
      "SELECT COLOR FROM DropDownValues WHERE COLOR  <> '' AND COLOR IS NOT NULL ORDER BY val(COLOR)");
}

class FormWriter {
 public:
  FormWriter(Frame& frame, const EventFormValues& values) : frame_(frame), values_(values), cells_(frame) {}

  void Rows() {
    NameRow();
    ColourRow();
    GroupRow();
  }

 private:
  // Label cell: the row's cell colour, the skin's font, the label (a page text); then the block
  // that opens the input cell and its cell colour.
  void Label(int text) {
    const StoredMarkup cell = cells_.NextRow();
    frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                             AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Text(text))});
    frame_.Out.Markup(cell);
  }

  void Start(int text) {
    frame_.Blocks.Next();
    Label(text);
    frame_.Blocks.Next();
  }

  void NameRow() {
    if (frame_.Text(2).empty()) return frame_.Blocks.Skip(kNameRowBlocks);
    Start(2);
    frame_.Out.Text(values_.name);
    frame_.Blocks.Next();
  }

  // One entry per colour value, the stored colour selected; a stored colour that no value
  // carries is offered as one more entry, selected, so that an unchanged form keeps it.
  void ColourRow() {
    const int first = frame_.Blocks.Position();
    if (frame_.Text(3).empty()) return frame_.Blocks.Skip(kColourRowBlocks);
    Start(3);
    bool matched = false;
    db::Recordset colours = OpenColourValues(frame_.Connection());
    for (; !colours.Eof(); colours.MoveNext()) {
      bool marked = false;
      frame_.Blocks.WriteAhead(0);
      frame_.Out.Markup(LegacyMarkup(MarkStoredColour(DecodedOption(colours.Field(0)), values_.colour, marked)));
      matched = matched || marked;
    }
    colours.Close();
    frame_.Blocks.Skip();
    if (!matched && !values_.colour.empty()) {
      frame_.Blocks.Next(first + 8);
      frame_.ValuesThenBlocks({AsText(values_.colour), AsText(values_.colour)});
    } else {
      frame_.Blocks.Skip(3);
    }
    frame_.Blocks.Next(first + 11);
  }

  // Every group with a name; the ones of the Disabled list chosen.
  void GroupRow() {
    const int first = frame_.Blocks.Position();
    if (frame_.Text(4).empty()) return frame_.Blocks.Skip(kGroupRowBlocks);
    Start(4);
    db::Recordset groups =
        frame_.Connection().Execute("SELECT UserGroup from Group_Rights Where UserGroup <> '' ORDER BY UserGroup");
    for (; !groups.Eof(); groups.MoveNext()) {
      const std::string group = TrimBlanks(groups.Field(0).ToText());
      frame_.Blocks.WriteAt(first + (GroupExcluded(values_.disabled, group) ? 7 : 10));
      frame_.Out.Text(group);
      frame_.Blocks.WriteAt(first + (GroupExcluded(values_.disabled, group) ? 8 : 11));
      frame_.Out.Text(group);
      frame_.Blocks.WriteAt(first + (GroupExcluded(values_.disabled, group) ? 9 : 12));
    }
    groups.Close();
    frame_.Blocks.JumpTo(first + 13);
  }

  Frame& frame_;
  const EventFormValues& values_;
  RowColours cells_;
};

}  // namespace

void FormOpening(Frame& frame) {
  frame.OpeningBeforeGuard();
  frame.AccessGuard();
  frame.TitleWrite();
  for (int text : {7, 8}) {
    frame.Blocks.Next();
    frame.Out.Text(EscapeNewlines(vb::Variant(frame.TextValue(text))));
  }
  frame.StyleSheet();
  frame.PageHeader();
  frame.NavMenu();
  frame.Blocks.Next();
  frame.ValuesThenBlocks({AsMarkup(frame.Setting("Menu_Color")), AsMarkup(frame.Setting("Font")),
                          AsMarkup(frame.Setting("Font_Size"))});
  frame.Out.Markup(frame.Text(1));
}

void WriteEventForm(Frame& frame, const EventFormValues& values, bool may_submit) {
  FormWriter(frame, values).Rows();
  frame.Blocks.Next();
  frame.Out.Markup(frame.Text(5));
  frame.Blocks.Next();
  if (may_submit) {
    frame.Blocks.Next();
    frame.Out.Markup(frame.Text(6));
    frame.Blocks.Next();
  } else {
    frame.Blocks.Skip(2);
  }
  frame.Blocks.Next();
}

bool ColourOffered(db::Connection& connection, std::string_view colour) {
  db::Recordset colours = OpenColourValues(connection);
  for (; !colours.Eof(); colours.MoveNext()) {
    bool matched = false;
    MarkStoredColour(DecodedOption(colours.Field(0)), colour, matched);
    if (matched) return true;
  }
  return false;
}

std::string MarkStoredColour(std::string_view option, std::string_view colour, bool& matched) {
  matched = false;
  const std::string wanted = TrimBlanks(colour);
  std::string text(option);
  if (wanted.empty()) return text;
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = lower.find("value");
  for (; at != std::string::npos; at = lower.find("value", at + 5)) {
    std::size_t pos = at + 5;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size() || text[pos] != '=') continue;
    ++pos;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const char quote = pos < text.size() && (text[pos] == '"' || text[pos] == '\'') ? text[pos] : '\0';
    if (quote != '\0') ++pos;
    std::size_t end = pos;
    while (end < text.size() && (quote != '\0' ? text[end] != quote : text[end] != ' ' && text[end] != '>')) ++end;
    if (!SameIgnoringCase(TrimBlanks(std::string_view(text).substr(pos, end - pos)), wanted)) continue;
    if (quote != '\0' && end < text.size()) ++end;
    text.insert(end, " SELECTED");
    matched = true;
    return text;
  }
  return text;
}

}  // namespace pelko::events
