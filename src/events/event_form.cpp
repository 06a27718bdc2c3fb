// src/events/event_form.cpp: the rows of the event form and the place of the stored colour's mark.
#include "events/event_form.h"

#include <optional>

#include "frame/colours.h"
#include "frame/form_cells.h"
#include "frame/group_lists.h"
#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/ascii.h"

namespace pelko::events {
namespace {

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
    if (frame_.Text(2).empty()) return frame_.Blocks.SkipTo("colour row");
    Start(2);
    frame_.Out.Text(values_.name);
    frame_.Blocks.Next();
  }

  // One entry per colour value that names a colour (ColourChoiceOf), built from its colour and
  // name, the one of the stored colour chosen; a stored colour that no value carries is offered
  // as one more entry, selected, so that an unchanged form keeps it.
  void ColourRow() {
    if (frame_.Text(3).empty()) return frame_.Blocks.SkipTo("group row");
    Start(3);
    bool matched = false;
    db::Recordset colours = OpenColourValues(frame_.Connection());
    for (; !colours.Eof(); colours.MoveNext()) {
      const std::optional<ColourChoice> choice = ColourChoiceOf(colours.Field(0).ToText());
      if (!choice) continue;
      const bool chosen = IsStoredColour(choice->colour, values_.colour);
      matched = matched || chosen;
      BlockCursor pass = frame_.Blocks.Pass();
      pass.Next("colour option");
      frame_.Out.Text(choice->colour);
      pass.Next();
      frame_.Out.Text(choice->colour);
      pass.Next();
      if (chosen) pass.Next("colour mark");
      pass.JumpTo("colour name");
      frame_.Out.Text(choice->name);
      pass.Next();
    }
    colours.Close();
    if (!matched && !values_.colour.empty()) {
      const std::string colour = ValidColour(values_.colour);
      frame_.Blocks.JumpTo("stored colour");
      frame_.ValuesThenBlocks({AsText(colour), AsText(colour)});
    }
    frame_.Blocks.JumpTo("colour list end");
  }

  // Every group with a name; the ones of the Disabled list chosen.
  void GroupRow() {
    if (frame_.Text(4).empty()) return frame_.Blocks.SkipTo("rows end");
    Start(4);
    db::Recordset groups = frame_.Connection().Execute(
        "SELECT UserGroup from Group_Rights Where UserGroup <> '' ORDER BY UserGroup COLLATE READER");
    for (; !groups.Eof(); groups.MoveNext()) {
      const std::string group = TrimBlanks(groups.Field(0).ToText());
      BlockCursor pass = frame_.Blocks.Pass();
      pass.JumpTo(GroupExcluded(values_.disabled, group) ? "excluded group" : "offered group");
      frame_.Out.Text(group);
      pass.Next();
      frame_.Out.Text(group);
      pass.Next();
    }
    groups.Close();
    frame_.Blocks.JumpTo("group list end");
  }

  Frame& frame_;
  const EventFormValues& values_;
  RowColours cells_;
};

}  // namespace

void FormOpening(Frame& frame) {
  frame.OpeningWithHeadTexts([&frame] {
    for (int text : {7, 8}) frame.HeadText(text);
  });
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
    frame.Blocks.Next("submit");
    frame.Out.Markup(frame.Name(6));
    frame.Blocks.Next();
  }
  frame.Blocks.JumpTo("actions end");
}

bool ColourOffered(db::Connection& connection, std::string_view colour) {
  db::Recordset colours = OpenColourValues(connection);
  for (; !colours.Eof(); colours.MoveNext()) {
    const std::optional<ColourChoice> choice = ColourChoiceOf(colours.Field(0).ToText());
    if (choice && IsStoredColour(choice->colour, colour)) return true;
  }
  return false;
}

bool IsStoredColour(std::string_view offered, std::string_view stored) {
  const std::string wanted = TrimBlanks(stored);
  return !wanted.empty() && platform::SameIgnoringCase(offered, wanted);
}

}  // namespace pelko::events
