// src/items/item_form.cpp: the rows of the item form, its field types and its text helpers.
#include "items/item_form.h"

#include "frame/form_cells.h"
#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/regex/regexp.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/strings.h"

namespace pelko::items {
namespace {

std::size_t StoredIndex(std::string_view column) {
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    if (kStoredColumns[i] == column) return i;
  }
  throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "No item column " + std::string(column));
}

// The name of the block that starts the row after field `i`: each generic row's first block is
// named after its column, the group row's and the notes row's after themselves.
std::string_view RowAfterBlock(std::size_t i) {
  if (i + 1 == kFormFields.size()) return "notes row";
  if (kFormFields[i + 1].row == kGroupRow + 1) return "group row";
  return kFormFields[i + 1].column;
}

class FormWriter {
 public:
  FormWriter(Frame& frame, std::string_view page_column, OptionColour colour, const ItemFormValues& values)
      : frame_(frame), colour_(colour), values_(values), types_(ItemFieldTypes(frame, page_column)), cells_(frame) {}

  void Rows() {
    frame_.Blocks.Next();
    for (std::size_t i = 0; i < kFormFields.size(); ++i) {
      if (kFormFields[i].row == kGroupRow + 1) GroupRow();
      FieldRow(kFormFields[i], RowAfterBlock(i));
    }
    NotesRow();
  }

 private:
  // Label cell: the row's cell colour, the skin's font, the label (a page text).
  void Label(int row) {
    frame_.Blocks.Next();
    frame_.Out.Text(cells_.NextRow().ToText());
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Color"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(row));
    frame_.Blocks.Next();
  }

  void FieldRow(const ItemFormField& field, std::string_view next_row_block) {
    if (frame_.Text(field.row).empty()) return frame_.Blocks.SkipTo(next_row_block);
    const std::string& value = values_.fields[StoredIndex(field.column)];
    const std::string& type = types_[static_cast<std::size_t>(field.row)];
    Label(field.row);
    if (type == "T") {
      frame_.Blocks.Next("text input");
      frame_.Out.Text(field.column);
      frame_.Blocks.Next();
      frame_.Out.Text(value);
      frame_.Blocks.Next();
    }
    if (type == "D") DropDown(field, value);
    frame_.Blocks.JumpTo("row end");
  }

  // The configured values of the field's list in the order of their leading number; the one
  // whose plain text equals the field's is chosen, and a value that is none of them is kept as
  // one more chosen entry.
  void DropDown(const ItemFormField& field, const std::string& value) {
    frame_.Blocks.JumpTo("list");
    frame_.Out.Text(field.column);
    frame_.Blocks.Next();
    const std::string match = StripTags(value);
    bool matched = false;
    const std::string list(field.list_column);  // from the fixed field table
    db::Recordset options = frame_.Connection().Execute("SELECT " + list + " FROM DropDownValues WHERE " + list +
                                                        " <> '' GROUP BY " + list + " ORDER BY val(" + list + ")");
    for (; !options.Eof(); options.MoveNext()) {
      const std::string decoded = DecodeStoredText(options.Field(0));
      const std::string text = StripTags(decoded);
      const std::string colour = colour_ == OptionColour::kByListLookup
                                     ? DropDownColour(frame_.Connection(), field.list_column, vb::Variant(text))
                                     : ColourOfText(decoded);
      const bool chosen = text == match;
      matched = matched || chosen;
      Option(chosen, colour, text);
    }
    if (!matched && !match.empty()) Option(true, "#000000", value);
    frame_.Blocks.JumpTo("list end");
  }

  // One option: a pass over the four blocks of a chosen or an offered option.
  void Option(bool chosen, const std::string& colour, const std::string& text) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.JumpTo(chosen ? "chosen option" : "offered option");
    frame_.Out.Text(colour);
    pass.Next();
    frame_.Out.Text(text);
    pass.Next();
    frame_.Out.Text(text);
    pass.Next();
  }

  // The user groups the item is not offered to: every group with a name, the ones that the
  // item's Disabled list names chosen.
  void GroupRow() {
    Label(kGroupRow);
    const std::string& disabled = values_.fields[StoredIndex("Disabled")];
    db::Recordset groups = frame_.Connection().Execute(
        "SELECT UserGroup from Group_Rights Where UserGroup <> '' ORDER BY UserGroup COLLATE READER");
    for (; !groups.Eof(); groups.MoveNext()) {
      const std::string group = TrimBlanks(groups.Field(0).ToText());
      BlockCursor pass = frame_.Blocks.Pass();
      pass.JumpTo(GroupExcluded(disabled, group) ? "excluded group" : "offered group");
      frame_.Out.Text(group);
      pass.Next();
      frame_.Out.Text(group);
      pass.Next();
    }
    frame_.Blocks.JumpTo("group list end");
  }

  // The notes: a row of their own when their label is set, else carried hidden in the form.
  void NotesRow() {
    const std::string& notes = values_.fields[StoredIndex("Notes")];
    if (!frame_.Text(kNotesRow).empty()) {
      Label(kNotesRow);
      Notes(notes);
      frame_.Blocks.Next();
      frame_.Blocks.SkipTo("rows end");  // past the hidden notes
    } else {
      frame_.Blocks.JumpTo("hidden notes");
      Notes(notes);
      frame_.Blocks.Next();
    }
  }

  void Notes(const std::string& notes) {
    if (values_.notes_are_page_text) {
      frame_.Out.Markup(values_.preset_notes);
    } else {
      frame_.Out.Text(notes);
    }
  }

  Frame& frame_;
  OptionColour colour_;
  const ItemFormValues& values_;
  std::array<std::string, kFieldTypeSlots> types_;
  RowColours cells_;
};

}  // namespace

std::string StripTags(std::string_view text) {
  static const platform::RegExp kTags("([<][^>]*[>])*");
  std::string stripped = kTags.Replace(text, "");
  if (vb::Len(stripped) > 1) return stripped;
  return std::string(text);
}

std::string ColourOfText(std::string_view text) {
  static const platform::RegExp kColour(".*color[=:](#......).*");
  std::string colour = kColour.Replace(text, "$1");
  if (vb::Len(colour) == 7) return colour;
  return "#000000";
}

std::array<std::string, kFieldTypeSlots> ItemFieldTypes(Frame& frame, std::string_view page_column) {
  if (page_column != "item_edit" && page_column != "item_add") {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "ItemFieldTypes: no item form column");
  }
  const std::string column(page_column);
  std::array<std::string, kFieldTypeSlots> types;
  db::Recordset rows = frame.Connection().Execute("Select mark, " + column +
                                                  " as FieldType from Pages where len(trim(" + column + ")) = 1");
  for (; !rows.Eof(); rows.MoveNext()) {
    const long n = vb::CLng(vb::Variant(TrimBlanks(rows.Field("mark").ToText())));
    if (n < 0 || n >= kFieldTypeSlots) throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "Subscript out of range");
    types[static_cast<std::size_t>(n)] = TrimBlanks(rows.Field("FieldType").ToText());
  }
  return types;
}

void FormHeading(Frame& frame) {
  frame.Blocks.Next();
  frame.Out.Markup(frame.Setting("Font"));
  frame.Blocks.Next();
  frame.Out.Markup(frame.Setting("Font_Size"));
  frame.Blocks.Next();
  frame.Out.Markup(frame.Text(1));
  frame.Blocks.Next();
}

void FormScriptTexts(Frame& frame) {
  for (int text : {21, 22, 22, 22, 18}) frame.HeadText(text);
}

bool RetryMessage(Frame& frame, const std::optional<RetryInput>& retry, ItemFormValues& values) {
  if (!retry) {
    frame.Blocks.SkipTo("after retry");
    return false;
  }
  frame.Blocks.Next();
  const StoredMarkup label = frame.Text(LabelRowOf(retry->fault.column)).WithoutColons().Trimmed();
  frame.Out.Markup(frame.Text(retry->fault.text).Replaced("%field", label));
  frame.Blocks.Next();
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) values.fields[i] = retry->entered.Text(i);
  return true;
}

void FormEnd(Frame& frame, bool may_submit) {
  frame.Blocks.Next();
  frame.Out.Markup(frame.Text(19));
  frame.Blocks.Next();
  if (may_submit) {
    frame.Blocks.Next("submit");
    frame.Out.Markup(frame.Name(20));
    frame.Blocks.Next();
  }
  frame.Blocks.JumpTo("actions end");
}

void WriteItemForm(Frame& frame, std::string_view page_column, OptionColour colour, const ItemFormValues& values) {
  FormWriter(frame, page_column, colour, values).Rows();
}

}  // namespace pelko::items
