// src/items/item_add_reply.cpp: the execute method of item_add_reply.asp.
#include "items/item_add_reply.h"

#include "items/item_store.h"
#include "platform/db/connection.h"

namespace pelko {

void citem_add_reply::Execcitem_add_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("item_add.asp_x");
  CheckInput();
  StoreItem();
  frame_.Blocks.Next();
  notifier_.InsertPoint(mail::kAboutItems);
  frame_.HeadAndMenu();
  ResultBox();
  frame_.Closing();
}

// A refused input goes back to the entry form, which shows it again with its message.
void citem_add_reply::CheckInput() {
  const items::PostedItem posted = items::PostedItem::FromRequest();
  const items::InputFault fault =
      items::CheckItemInput(frame_.Connection(), posted, items::StoreKind::kCreation, std::nullopt);
  if (fault) items::KeepForRetry("item_add", "", posted, fault);
  frame_.ExitRedirectWhen(static_cast<bool>(fault), "item_add.asp");
}

// One new Aircrafts row: every item column by the creation rules, then the writer.
void citem_add_reply::StoreItem() { items::InsertItem(frame_.Connection(), items::PostedItem::FromRequest()); }

// Page texts 1 to 3 in the skin's font.
void citem_add_reply::ResultBox() {
  frame_.ResultHead(1, 2);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
}

}  // namespace pelko
