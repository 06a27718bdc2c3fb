// src/items/item_view.cpp: the execute method of item_view.asp.
#include "items/item_view.h"

#include "items/item_list.h"

namespace pelko {

void citem_view::Execcitem_view() {
  // Page text 18 for the list's script: the question before an item is deleted.
  frame_.OpeningWithHeadTexts([this] { frame_.HeadText(18); });
  frame_.NoCacheHeaders();
  items::WriteItemList(frame_, items::ItemListState::FromRequest());
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

}  // namespace pelko
