// src/items/item_edit_reply.cpp: the execute method of item_edit_reply.asp.
#include "items/item_edit_reply.h"

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "items/change_list.h"
#include "items/item_input.h"
#include "items/item_store.h"
#include "platform/db/connection.h"
#include "reservations/queue_promotion.h"

namespace pelko {
namespace {

constexpr std::string_view kNotFound = "record_not_found.asp?what=aircraft";

}  // namespace

void citem_edit_reply::Execcitem_edit_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("item_edit.asp_x");
  FindItem();
  ChangeRight();
  CheckInput();
  StoreItem();
  frame_.Blocks.Next();
  notifier_.UpdatePoint(mail::kAboutItems, [&] {
    return items::ChangeLines(kept_,
                              items::ReadStoredRow(frame_.Connection(), "Aircrafts", items::kStoredColumns, id_));
  });
  reservations::MailPromoted(frame_, promoted_, {.type_of_change = std::string(mail::kChanged)});
  frame_.HeadAndMenu();
  ResultBox();
  frame_.Closing();
}

// The row by its ID (a number; anything else names no row), and its values as stored.
void citem_edit_reply::FindItem() {
  id_text_ = TrimBlanks(Frame::RequestValue("ID").ToText());
  bool found = false;
  if (!id_text_.empty() && vb::IsNumeric(vb::Variant(id_text_))) {
    db::Recordset row = frame_.Connection().Execute("SELECT ID, Login_Id FROM Aircrafts WHERE ID = ?",
                                                    vb::Variant(vb::CDbl(vb::Variant(id_text_))));
    if (!row.Eof()) {
      found = true;
      id_ = static_cast<long long>(vb::CDbl(row.Field("ID")));
      login_id_ = row.Field("Login_Id");
    }
  }
  frame_.ExitRedirectWhen(!found, kNotFound);
  kept_ = items::ReadStoredRow(frame_.Connection(), "Aircrafts", items::kStoredColumns, id_);
}

// The owner may always change the row; another user needs "U" on menu item 9.
void citem_edit_reply::ChangeRight() {
  const bool may = frame_.IsOwnRow(login_id_) || frame_.RightHolds(menu_items::kItems, "U");
  frame_.ExitRedirectWhen(!may, "view_denied.asp");
}

// A refused input goes back to the edit form of the item, which shows it again with its message.
void citem_edit_reply::CheckInput() {
  const items::PostedItem posted = items::PostedItem::FromRequest();
  const items::InputFault fault = items::CheckItemInput(frame_.Connection(), posted, items::StoreKind::kUpdate, id_);
  if (fault) items::KeepForRetry("item_edit", std::to_string(id_), posted, fault);
  frame_.ExitRedirectWhen(static_cast<bool>(fault), "item_edit.asp?ID=" + std::to_string(id_));
}

void citem_edit_reply::StoreItem() {
  promoted_ = items::UpdateItem(frame_.Connection(), id_, items::PostedItem::FromRequest(), kept_.front(),
                                items::ReferentialIntegrity(frame_), frame_.Actor().display_name);
}

// Page texts 1 to 3 with the item's ID in the skin's font.
void citem_edit_reply::ResultBox() {
  frame_.ResultHead(1, 2);
  frame_.Blocks.Next();
  frame_.Out.Text(id_text_);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
}

}  // namespace pelko
