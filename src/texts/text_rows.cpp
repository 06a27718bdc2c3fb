// src/texts/text_rows.cpp: the text rows of the text editor, their item field settings and the form's end.
#include "texts/text_rows.h"

#include <map>
#include <optional>
#include <vector>

#include "frame/data_model/schema.h"
#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "texts/item_field_of_text.h"
#include "texts/text_codec.h"

namespace pelko::texts {
namespace {

// A limit row of Pages: its mark and, in the edited column, the item column it names.
struct LimitRow {
  std::string mark;                   // trimmed
  std::optional<std::string> column;  // trimmed; none for Null
};

// The limit options: mark, the name of the option's first block in the row's template, the
// caption's page text.
struct LimitOption {
  std::string_view mark;
  std::string_view block;
  int caption;
};
constexpr LimitOption kLimitOptions[] = {{"MaxTime", "max time", 8},
                                         {"MinTime", "min time", 9},
                                         {"MaxNrRes", "max nr res", 10}};

class RowWriter {
 public:
  RowWriter(Frame& frame, const EditedColumn& edited)
      : frame_(frame), edited_(edited), column_(data_model::QuotedName(edited.column)) {
    ReadFieldTypes();
    ReadLimitRows();
  }

  // Every row up to the column's end row; returns the last row's Id ("" when none is shown).
  std::string Rows() {
    std::string last;
    db::Recordset rows =
        frame_.Connection().Execute("SELECT Id, " + column_ + " FROM " + edited_.table + " ORDER BY Id");
    for (; !rows.Eof(); rows.MoveNext()) {
      const vb::Variant text = rows.Field(1);
      if (text.IsNull() || text.ToText() == kTextListEnd) break;
      last = TrimBlanks(rows.Field(0).ToText());
      Row(last, text.ToText());
    }
    frame_.Blocks.SkipTo("rows end");
    return last;
  }

 private:
  // Field type letters by the mark of their Pages row (the first row of a mark, one character).
  void ReadFieldTypes() {
    db::Recordset rows = frame_.Connection().Execute("SELECT Mark, " + column_ + " FROM Pages WHERE length(" + column_ +
                                                     ") = 1 ORDER BY Id");
    for (; !rows.Eof(); rows.MoveNext()) types_.emplace(rows.Field(0).ToText(), TrimBlanks(rows.Field(1).ToText()));
  }

  void ReadLimitRows() {
    db::Recordset rows = frame_.Connection().Execute("SELECT " + column_ +
                                                     " AS LimitColumn, Mark FROM Pages WHERE Mark = 'MinTime' OR Mark "
                                                     "= 'MaxTime' OR Mark = 'MaxNrRes' ORDER BY Id");
    for (; !rows.Eof(); rows.MoveNext()) {
      LimitRow limit{TrimBlanks(rows.Field(1).ToText()), std::nullopt};
      if (!rows.Field(0).IsNull()) limit.column = TrimBlanks(rows.Field(0).ToText());
      limits_.push_back(std::move(limit));
    }
  }

  void Value(BlockCursor& pass, const FormedValue& value) {
    frame_.Out.Write(value);
    pass.Next();
  }

  void Row(const std::string& number, const std::string& text) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();
    const StoredMarkup dark = frame_.Setting("Dark_Cell_Color");
    Value(pass, AsText(number));  // the row header's id, which names the row's text field with the heading
    Value(pass, AsMarkup(dark));
    Value(pass, AsMarkup(frame_.Setting("Font")));
    Value(pass, AsText(number));
    Value(pass, AsMarkup(dark));
    Value(pass, AsText("PageText" + number));
    Value(pass, AsText(number));
    Value(pass, AsText(edited_.page == "help" ? "10" : "3"));
    Value(pass, AsMarkup(frame_.Setting("Font")));
    Value(pass, AsMarkup(frame_.Setting("Font_Size")));
    Value(pass, AsText(EditorFieldText(text)));
    Value(pass, AsMarkup(dark));
    const auto type = types_.find(number);
    if (type == types_.end() || edited_.page.find("_edit") != std::string::npos) {
      pass.JumpTo("row end");
      return;
    }
    pass.Next();
    Value(pass, AsMarkup(frame_.Name(12)));  // the field type list's label
    FieldTypeList(pass, number, type->second);
    Value(pass, AsMarkup(frame_.Name(13)));  // the limit list's label
    LimitList(pass, number);
  }

  void FieldTypeList(BlockCursor& pass, const std::string& number, const std::string& type) {
    Value(pass, AsText("FieldType" + number));
    Value(pass, AsMarkup(frame_.Setting("Font")));
    Value(pass, AsMarkup(frame_.Setting("Font_Size")));
    Value(pass, AsMarkup(frame_.Setting("Font_Color")));
    for (const auto& [letter, caption] : {std::pair{"D", 6}, std::pair{"T", 7}}) {
      if (type == letter) pass.Next("selected");
      pass.JumpTo("option text");
      Value(pass, AsMarkup(frame_.Text(caption)));
    }
  }

  // The limit options follow the limit rows' order, each written with a cursor of its own from
  // the row's; a mark that stands in several rows writes its option again.
  void LimitList(BlockCursor& pass, const std::string& number) {
    Value(pass, AsText("RestrField" + number));
    Value(pass, AsMarkup(frame_.Setting("Font")));
    Value(pass, AsMarkup(frame_.Setting("Font_Size")));
    Value(pass, AsMarkup(frame_.Setting("Font_Color")));
    const std::string item_column = ItemFieldOfText(edited_.page, std::stoll(number));
    for (const LimitRow& limit : limits_) {
      for (const LimitOption& option : kLimitOptions) {
        if (limit.mark != option.mark) continue;
        BlockCursor written = pass.Pass();
        written.JumpTo(option.block);
        if (limit.column && *limit.column == item_column) written.Next("selected");
        written.JumpTo("option text");
        frame_.Out.Markup(frame_.Text(option.caption));
        written.Next();
      }
    }
    pass.JumpTo("limits end");
    pass.Next("row end");
  }

  Frame& frame_;
  const EditedColumn& edited_;
  std::string column_;
  std::map<std::string, std::string> types_;
  std::vector<LimitRow> limits_;
};

// Col_Nr, the caption before the sending part (page text 4) and, with "U", the sending button
// (page text 5).
void FormEnd(Frame& frame, const std::string& last) {
  frame.Blocks.Next();
  frame.Out.Text(last);
  frame.Blocks.Next();
  const bool may_save = frame.RightHolds(menu_items::kSettings, "U");
  if (may_save) frame.Blocks.Next("may save");
  frame.Blocks.JumpTo("note");
  frame.Out.Markup(frame.Text(4));
  frame.Blocks.Next();
  if (may_save) {
    frame.Blocks.Next("save button");
    frame.Out.Markup(frame.Name(5));
    frame.Blocks.Next();
  }
  frame.Blocks.JumpTo("form end");
}

}  // namespace

void WriteTextRows(Frame& frame, const EditedColumn& edited) { FormEnd(frame, RowWriter(frame, edited).Rows()); }

}  // namespace pelko::texts
