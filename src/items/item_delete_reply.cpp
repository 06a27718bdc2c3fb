// src/items/item_delete_reply.cpp: the execute method of item_delete_reply.asp.
#include "items/item_delete_reply.h"

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "items/item_store.h"
#include "platform/db/connection.h"
#include "reservations/queue_promotion.h"

namespace pelko {
namespace {

constexpr std::string_view kNotFound = "record_not_found.asp?what=aircraft";

// The item's ID from `id`: a number naming a row, else 0.
long long ItemId(db::Connection& connection, const vb::Variant& id) {
  const std::string text = TrimBlanks(id.ToText());
  if (text.empty() || !vb::IsNumeric(vb::Variant(text))) return 0;
  db::Recordset row =
      connection.Execute("SELECT ID FROM Aircrafts WHERE ID = ?", vb::Variant(vb::CDbl(vb::Variant(text))));
  return row.Eof() ? 0 : static_cast<long long>(vb::CDbl(row.Field(0)));
}

}  // namespace

void citem_delete_reply::Execcitem_delete_reply() {
  frame_.OpeningBeforeGuard();
  DeleteGuard();
  frame_.Blocks.Next();
  notifier_.BeforeDeletion();
  notifier_.DeletePoint(mail::kAboutItems, std::to_string(id_));
  DeleteItem();
  frame_.HeadAndMenu();
  ResultBox();
  frame_.Closing();
}

// The item must exist; a group holding "V" and "D" on menu item 9 may delete it, else its owner.
void citem_delete_reply::DeleteGuard() {
  id_ = ItemId(frame_.Connection(), Frame::RequestValue("ID"));
  frame_.ExitRedirectWhen(id_ == 0, kNotFound);
  bool may = frame_.RightHoldsEach(menu_items::kItems, "VD");
  if (!may) {
    const long long own_id = ItemId(frame_.Connection(), Frame::QueryStringValue("ID"));
    db::Recordset row = frame_.Connection().Execute("SELECT Login_Id FROM Aircrafts WHERE ID = ?", own_id);
    may = !row.Eof() && frame_.IsOwnRow(row.Field(0));
  }
  frame_.ExitRedirectWhen(!may, "view_denied.asp");
}

// The item and, with referential integrity, its future reservations; the promotion mails of the
// reservations that waited behind them go after the deletion's commit.
void citem_delete_reply::DeleteItem() {
  const std::vector<long long> promoted =
      items::DeleteItem(frame_.Connection(), id_, items::ReferentialIntegrity(frame_), frame_.Actor().display_name);
  reservations::MailPromoted(frame_, promoted, {.type_of_change = std::string(mail::kDeleted)});
}

// Page texts 1 to 3 with the way back to the same page of the list.
void citem_delete_reply::ResultBox() {
  frame_.ResultHead(1, 2);
  for (std::string_view name : {"orderby", "intPage", "SearchFor", "SearchWhere"}) {
    frame_.Blocks.Next();
    frame_.Out.Url(TrimBlanks(Frame::RequestValue(name).ToText()));
  }
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
}

}  // namespace pelko
