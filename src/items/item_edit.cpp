// src/items/item_edit.cpp: the execute method of item_edit.asp.
#include "items/item_edit.h"

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "items/item_form.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

constexpr std::string_view kNotFound = "record_not_found.asp?what=aircraft";

}  // namespace

void citem_edit::Execcitem_edit() {
  frame_.OpeningWithHeadTexts([this] { ScriptTexts(); });
  Heading();
  FindItem();
  ViewRight();
  HiddenValues();
  Form();
  frame_.Closing();
}

// Texts for the form's script: the missing-sign message, the leave-without-saving question.
void citem_edit::ScriptTexts() { items::FormScriptTexts(frame_); }

void citem_edit::Heading() { items::FormHeading(frame_); }

// The item by its ID (a number; anything else names no row).
void citem_edit::FindItem() {
  id_ = TrimBlanks(Frame::RequestValue("ID").ToText());
  const bool numeric = !id_.empty() && vb::IsNumeric(vb::Variant(id_));
  if (numeric) {
    item_ =
        frame_.Connection().Execute("SELECT * FROM Aircrafts WHERE ID = ?", vb::Variant(vb::CDbl(vb::Variant(id_))));
  }
  frame_.ExitRedirectWhen(!numeric || item_.Eof(), kNotFound);
}

bool citem_edit::MayChange() const {
  return frame_.RightHolds(menu_items::kItems, "U") || frame_.IsOwnRow(item_.Field("Login_Id"));
}

void citem_edit::ViewRight() {
  const bool sees = frame_.RightHolds(menu_items::kItems, "S") || frame_.IsOwnRow(item_.Field("Login_Id"));
  frame_.ExitRedirectWhen(!sees, "view_denied.asp");
}

void citem_edit::HiddenValues() {
  frame_.RefererToken("item_edit.asp_x");
  frame_.Out.Text(item_.Field("ID"));
  frame_.Blocks.Next();
}

// The message of a refused post with its values, else the item's own values; the submit part for
// users who may change the item.
void citem_edit::Form() {
  items::ItemFormValues values;
  if (!items::RetryMessage(frame_, items::TakeRetry("item_edit", item_.Field("ID").ToText()), values)) {
    for (std::size_t i = 0; i < items::kStoredColumns.size(); ++i) {
      const std::string_view column = items::kStoredColumns[i];
      const vb::Variant stored = item_.Field(column);
      if (column == "Disabled") {
        values.fields[i] = stored.ToText();
      } else {
        values.fields[i] = ShownItemValue(column, stored);  // as typed: saved unchanged, stored unchanged
      }
    }
  }
  items::WriteItemForm(frame_, "item_edit", items::OptionColour::kByListLookup, values);
  items::FormEnd(frame_, MayChange());
  item_.Close();
}

}  // namespace pelko
