// src/items/item_input.cpp: posted item fields, their stored form, the input checks and the retry hand-over.
#include "items/item_input.h"

#include "frame/frame.h"
#include "frame/group_lists.h"
#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "host/request.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"

namespace pelko::items {
namespace {

// Both forms share this one session slot, so a newer refused post replaces an older one, whichever
// form it came from.
constexpr std::string_view kRetrySession = "item_form_retry";
// Must stay the position of "Sign" in kStoredColumns, because StoredValue and CheckItemInput pick
// out the sign by index, not by name.
constexpr std::size_t kSignIndex = 0;
constexpr std::string_view kNotes = "Notes";
constexpr std::string_view kDisabled = "Disabled";

// Notes as both stores write them: as typed, trimmed (a "#:#" typed stays "#:#", as in every
// column of the item: the markers belong to stored markup alone).
std::string NotesValue(const vb::Variant& posted) { return TrimBlanks(posted.ToText()); }

// The columns that the installation's item limits name (Pages rows MaxTime, MinTime, MaxNrRes).
std::vector<std::string> LimitColumns(db::Connection& connection) {
  std::vector<std::string> columns;
  db::Recordset rows =
      connection.Execute("SELECT item_add FROM Pages WHERE Mark IN ('MaxTime', 'MinTime', 'MaxNrRes')");
  for (; !rows.Eof(); rows.MoveNext()) {
    std::string column = TrimBlanks(rows.Field(0).ToText());
    // CheckItemInput uses the position of each name returned here without testing for "not found",
    // so names that are no stored column have to be dropped at this point.
    if (IsStoredColumn(column)) columns.push_back(std::move(column));
  }
  return columns;
}

}  // namespace

bool SignTaken(db::Connection& connection, const std::string& sign, std::optional<long long> item_id) {
  // The key is built the same way on both sides of the comparison, here for the new sign and in
  // the SQL for each stored one.
  const std::string name = vb::NameKey(sign);
  db::Recordset rows =
      item_id ? connection.Execute("SELECT ID FROM Aircrafts WHERE NameKey(Sign) = ? AND ID <> ?", name, *item_id)
              : connection.Execute("SELECT ID FROM Aircrafts WHERE NameKey(Sign) = ?", name);
  return !rows.Eof();
}

namespace {

// Ignores letter case. An unknown name gives kStoredColumns.size(), which is no valid index, so
// callers must test for it or pass known names only.
std::size_t IndexOf(std::string_view column) {
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    if (vb::StrComp(kStoredColumns[i], column, vb::CompareMode::kText) == 0) return i;
  }
  return kStoredColumns.size();
}

}  // namespace

PostedItem PostedItem::FromRequest() {
  PostedItem item;
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    item.values[i] = Frame::RequestValue(PostedNameOf(kStoredColumns[i]));
  }
  item.groups_shown = !Frame::RequestValue(kGroupsShownPosted).IsEmpty();
  return item;
}

bool PostedItem::Posted(std::size_t i) const {
  // A group list with no choice made leaves its value Empty, yet it counts as posted, so an update
  // can clear the stored list.
  if (kStoredColumns[i] == kDisabled && groups_shown) return true;
  return !values[i].IsEmpty();
}

std::string StoredValue(std::size_t i, const vb::Variant& posted) {
  const std::string_view column = kStoredColumns[i];
  if (column == kNotes) return NotesValue(posted);
  if (column == kDisabled) return GroupListForm(posted.ToText());
  // The sign is stored as it reads (vb::VisibleName: composed, nothing invisible).
  const std::string trimmed = i == kSignIndex ? vb::VisibleName(posted.ToText()) : TrimBlanks(posted.ToText());
  if (vb::IsBlank(trimmed)) return std::string();  // a value that shows nothing is none
  return trimmed;
}

// The first fault found is the one returned: the sign, then the limit columns, then the widths in
// column order.
InputFault CheckItemInput(db::Connection& connection, const PostedItem& posted, StoreKind kind,
                          std::optional<long long> item_id) {
  // Creation checks the sign even when its field is absent, which then reports it as missing; an
  // update without the field skips both sign checks.
  const bool checks_sign = kind == StoreKind::kCreation || posted.Posted(kSignIndex);
  if (checks_sign) {
    const std::string sign = StoredValue(kSignIndex, posted.values[kSignIndex]);
    if (vb::IsBlank(sign)) return {kSignMissingText, "Sign"};
    if (SignTaken(connection, sign, item_id)) return {kSignTakenText, "Sign"};
  }
  for (const std::string& column : LimitColumns(connection)) {
    const std::size_t i = IndexOf(column);
    if (!posted.Posted(i)) continue;
    const std::string value = TrimBlanks(posted.Text(i));
    // An empty limit passes, while "12a" is refused with the column's name.
    if (!value.empty() && !vb::IsNumeric(vb::Variant(value))) return {kNotANumberText, std::string(kStoredColumns[i])};
  }
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    if (kStoredColumns[i] == kNotes || !posted.Posted(i)) continue;
    // The stored form is measured, not the typed one, so blanks that trimming removes don't count.
    // Notes are exempt from this limit.
    if (vb::Len(StoredValue(i, posted.values[i])) > kTextColumnWidth) {
      return {kTooLongText, std::string(kStoredColumns[i])};
    }
  }
  return {};
}

void KeepForRetry(std::string_view form_page, std::string_view item_id, const PostedItem& posted,
                  const InputFault& fault) {
  // Before escaping, a refused edit of item 7 starts "page=item_edit&id=7&text=26&column=Seats".
  // Escaping keeps an "&" or "=" inside a value from splitting the pairs.
  std::string kept = "page=" + EscapedUrl(form_page) + "&id=" + EscapedUrl(TrimBlanks(item_id)) +
                     "&text=" + std::to_string(fault.text) + "&column=" + EscapedUrl(fault.column);
  if (posted.groups_shown) kept += "&shown=1";
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    // Fields that were not posted are left out, so they come back Empty from TakeRetry and Posted
    // gives the same answer as before.
    if (posted.values[i].IsEmpty()) continue;
    kept += "&" + std::string(kStoredColumns[i]) + "=" + EscapedUrl(posted.Text(i));
  }
  Frame::SetSessionValue(kRetrySession, vb::Variant(kept));
}

std::optional<RetryInput> TakeRetry(std::string_view form_page, std::string_view item_id) {
  const std::string kept = Frame::SessionValue(kRetrySession).ToText();
  if (kept.empty()) return std::nullopt;
  // Cleared before the page and ID are compared, so the input is offered at most once.
  Frame::SetSessionValue(kRetrySession, vb::Variant(""));
  RetryInput retry;
  std::string page;
  std::string id;
  for (const auto& [name, value] : host::ParseUrlEncoded(kept)) {
    // These five names are tested before the columns; a stored column with one of them would not
    // be restored.
    if (name == "page") page = value;
    else if (name == "id") id = value;
    else if (name == "text") retry.fault.text = static_cast<int>(vb::Val(value));
    else if (name == "column") retry.fault.column = value;
    else if (name == "shown") retry.entered.groups_shown = true;
    else if (const std::size_t i = IndexOf(name); i < kStoredColumns.size())
      retry.entered.values[i] = vb::Variant(value);
  }
  // KeepForRetry stored the ID trimmed, so this side is trimmed too.
  if (page != form_page || id != TrimBlanks(item_id)) return std::nullopt;
  return retry;
}

}  // namespace pelko::items
