// src/items/item_add.cpp: the execute method of item_add.asp.
#include "items/item_add.h"

#include "frame/menu_items.h"
#include "items/item_form.h"

namespace pelko {
namespace {

constexpr int kPresetNotesText = 23;

}  // namespace

void citem_add::Execcitem_add() {
  frame_.OpeningWithHeadTexts([this] { ScriptTexts(); });
  Heading();
  frame_.RefererToken("item_add.asp_x");
  Form();
  frame_.Closing();
}

// Texts for the form's script: the missing-sign message, the leave-without-saving question.
void citem_add::ScriptTexts() { items::FormScriptTexts(frame_); }

void citem_add::Heading() { items::FormHeading(frame_); }

// The message of a refused post and its values, else the empty form with the preset notes.
void citem_add::Form() {
  items::ItemFormValues values;
  if (!items::RetryMessage(frame_, items::TakeRetry("item_add", ""), values)) {
    values.fields[items::kStoredColumns.size() - 1] = frame_.TextValue(kPresetNotesText);
    values.preset_notes = frame_.Text(kPresetNotesText);
    values.notes_are_page_text = true;
  }
  items::WriteItemForm(frame_, "item_add", items::OptionColour::kByOwnMarkup, values);
  items::FormEnd(frame_, frame_.RightHolds(menu_items::kNewItem, "I"));
}

}  // namespace pelko
