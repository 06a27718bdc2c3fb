// src/items/item_view.cpp: the execute method of item_view.asp.
#include "items/item_view.h"

#include "frame/stored_text.h"
#include "items/item_list.h"

namespace pelko {

void citem_view::Execcitem_view() {
  frame_.OpeningBeforeGuard();
  frame_.NoCacheHeaders();
  frame_.AccessGuard();
  frame_.TitleWrite();
  ScriptTexts();
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.NavMenu();
  items::WriteItemList(frame_, items::ItemListState::FromRequest());
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

// Page text 18 for the list's script (a data attribute of the page head): the question before a
// row is deleted.
void citem_view::ScriptTexts() {
  frame_.Blocks.Next();
  frame_.Out.Text(EscapeNewlines(vb::Variant(frame_.TextValue(18))));
}

}  // namespace pelko
