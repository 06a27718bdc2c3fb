// src/reservations/reservation_edit.cpp: the execute method of reservation_edit.asp.
#include "reservations/reservation_edit.h"

#include <algorithm>
#include <vector>

#include "frame/typed_text.h"
#include "frame/colours.h"
#include "frame/group_lists.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/runtime_error.h"
#include "reservations/form_choices.h"
#include "reservations/reservation_form_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kEditToken = "reservation_edit.asp_x";
constexpr int kReservationForm = 1;
constexpr int kCommentForm = 0;
// The page's own part begins right after the menu; the reservation form stands before the block
// "between forms", the comment form after it; the frame's steps follow from "closing".
// The detail tables written at most: those of the first 99 offered items.
constexpr std::size_t kMostDetailTables = 99;

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

}  // namespace

creservation_edit::creservation_edit() = default;
creservation_edit::~creservation_edit() = default;

void creservation_edit::Execcreservation_edit() {
  frame_.OpeningBeforeGuard();
  frame_.AccessGuard();
  frame_.DocumentStart();
  frame_.TitleWrite();
  ScriptTexts();
  frame_.StyleSheet();
  frame_.Blocks.Next();
  const int kind = RecordKind();
  frame_.PageHeader();
  frame_.NavMenu();
  editor_group_ = reservations::FindRequester(frame_).group;
  frame_.Blocks.Next();
  if (kind == kReservationForm) ReservationForm();
  frame_.Blocks.JumpTo("between forms");
  if (kind == kCommentForm) CommentForm();
  frame_.Blocks.SkipTo("closing");
  frame_.Closing();
}

// Page texts 24 to 27 for the page's script, data attributes of the page head, line breaks as
// "\r\n"; text 27 four times.
void creservation_edit::ScriptTexts() {
  for (int text : {24, 25, 26, 27, 27, 27, 27}) frame_.HeadText(text);
}

// RecordKind: the trimmed type, empty meaning 1. A type that is no number finds no record.
int creservation_edit::RecordKind() {
  const vb::Variant type(Trimmed(Frame::RequestValue("type")));
  if (type.ToText().empty()) return kReservationForm;
  if (!vb::IsNumeric(type)) frame_.ExitRedirect("record_not_found.asp?what=reservation");
  const double number = vb::CDbl(type);
  if (number == 1.0) return kReservationForm;
  if (number == 0.0) return kCommentForm;
  return -1;
}

// EditedRow: the row whose ID the request names (an ID that is no number names none); without it
// the not-found exit. Writes the block before the exit, the exit's and the one after it.
void creservation_edit::OpenEditedRow(std::string_view sql, std::string_view not_found) {
  const std::optional<long long> id = RecordId(Frame::RequestValue("ID"));
  edited_row_ = std::make_unique<db::Recordset>();
  if (id) *edited_row_ = frame_.Connection().Execute(sql, *id);
  frame_.Blocks.Next();
  frame_.ExitRedirectWhen(!id || edited_row_->Eof(), not_found);
  frame_.Blocks.Next();
}

void creservation_edit::ReservationForm() {
  OpenEditedRow("SELECT * FROM Reservations WHERE ID = ?", "record_not_found.asp?what=reservation");
  const vb::Variant login_id = edited_row_->Field("Login_Id");
  const vb::Variant name = edited_row_->Field("Reservation_Name");
  const bool own_row = frame_.IsOwnRow(login_id, name);
  frame_.ExitRedirectWhen(!frame_.RightHolds(menu_items::kReservations, "S") && !own_row, "view_denied.asp");
  frame_.Blocks.Next();
  const bool change_right = frame_.RightHolds(menu_items::kReservations, "U") || own_row;
  FormHeader(change_right);
  frame_.RefererToken(kEditToken);
  HiddenFields();
  NameRow();
  WritePeriodRow(frame_, edited_row_->Field("Date_Start"), 5);
  WritePeriodRow(frame_, edited_row_->Field("Date_End"), 12);
  EventRow();
  ItemRow();
  NotesRow();
  SubmitControl(change_right);
  frame_.Blocks.Next();
  edited_row_->Close();
  frame_.Blocks.Next();
}

// The comment form: the reservation form without name, event and item rows and without the
// viewing rule; every calendar comment opens for every user who may open the page.
void creservation_edit::CommentForm() {
  OpenEditedRow("SELECT * FROM Comments WHERE ID = ?", "record_not_found.asp?what=comment");
  const bool change_right =
      frame_.RightHolds(menu_items::kReservations, "U") || frame_.IsOwnRow(edited_row_->Field("Login_Id"));
  FormHeader(change_right);
  // The comment's post carries the pair's token too (the template holds its hidden field).
  Frame::SetSessionValue(session_names::kHttpReferer, vb::Variant(kEditToken));
  HiddenFields();
  WritePeriodRow(frame_, edited_row_->Field("Date_Start"), 5);
  WritePeriodRow(frame_, edited_row_->Field("Date_End"), 12);
  frame_.Blocks.Next();
  NotesRow();
  SubmitControl(change_right);
  frame_.Blocks.Next();
  edited_row_->Close();
  frame_.Blocks.Next();
}

// The heading that opens the content area: page text 1 and page text 2 (may change) or 3.
void creservation_edit::FormHeader(bool change_right) {
  SettingRun(frame_, {"Menu_Color", "Font", "Font_Size"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(1));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(change_right ? 2 : 3));
  SettingRun(frame_, {"Font", "Font_Size"});
  frame_.Blocks.Next();
}

// The list state and the record, carried to the reply page as the request holds them.
void creservation_edit::HiddenFields() {
  for (std::string_view name : {"ID", "orderby", "page", "SearchFor", "SearchWhere"}) {
    frame_.Out.Text(Trimmed(Frame::RequestValue(name)));
    frame_.Blocks.Next();
  }
  frame_.Out.Text(Trimmed(Frame::RequestValue("type")));
}

// For whom the reservation is: free text, or a choice among the real users when the setting
// Restrict_Reservation is on. A stored name that no user bears stays offered and chosen.
void creservation_edit::NameRow() {
  frame_.Blocks.Next();
  WritePersonRow(frame_, 4, edited_row_->Field("Reservation_Name").ToText(), true);
}

// The label and field cells of the event or item row, up to the select's opening block.
void creservation_edit::SelectRowCells(std::string_view cell_colour, int label_text) {
  SettingRun(frame_, {cell_colour, "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(label_text));
  SettingRun(frame_, {cell_colour, "Font", "Font_Size", cell_colour, "Font", "Font_Size"});
  frame_.Blocks.Next();
}

// The events the user may book, each in its colour, the stored one selected. A stored event that
// is not offered stays offered and selected, so an unchanged form keeps it.
void creservation_edit::EventRow() {
  SelectRowCells("Bright_Cell_Color", 19);

  const vb::Variant stored = edited_row_->Field("Event");
  const std::string stored_event = stored.ToText();
  bool chosen = false;
  const SqlCondition owner = frame_.OwnerRule(menu_items::kEvents, "S", "Login_Id");
  db::Recordset events = frame_.Connection().ExecuteWith("SELECT Event, Color, Disabled FROM Events WHERE " +
                                                             owner.text + " ORDER BY Event COLLATE READER, ID",
                                                         owner.parameters);
  for (; !events.Eof(); events.MoveNext()) {
    const std::string colour = ValidColour(Trimmed(events.Field("Color")));
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();  // written for every event, offered or not
    if (GroupExcluded(events.Field("Disabled").ToText(), editor_group_)) continue;
    const vb::Variant event = events.Field("Event");
    const bool match = !stored.IsNull() && !stored_event.empty() && event.ToText() == stored_event;
    chosen = chosen || match;
    WriteOption(frame_, pass, match, {AsText(colour), AsText(event), AsText(event)});
  }
  events.Close();
  if (!chosen && !stored_event.empty()) {
    WriteOption(frame_, frame_.Blocks, true, {AsText(""), AsText(stored), AsText(stored)});
  }
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
}

// The items the user may book, each in the colour of its sign, the stored one selected, then the
// detail table of every offered item by its number. A stored item that is not offered stays
// offered and selected.
void creservation_edit::ItemRow() {
  db::Connection& connection = frame_.Connection();
  const std::vector<std::string> labels = LoadItemLabels(connection, frame_.Language());
  SelectRowCells("Dark_Cell_Color", 20);

  const vb::Variant stored = edited_row_->Field("Sign");
  const std::string stored_sign = stored.ToText();
  bool chosen = false;
  const bool sees_all = frame_.RightHolds(menu_items::kItems, "S");
  std::vector<std::vector<DetailRow>> details;
  const SqlCondition owner = frame_.OwnerRule(menu_items::kItems, "S", "Login_Id");
  db::Recordset items = connection.ExecuteWith("SELECT * FROM Aircrafts WHERE Sign <> '' AND " + owner.text +
                                                   " ORDER BY Sign COLLATE READER, Type, Disabled, Notes, ID",
                                               owner.parameters);
  for (; !items.Eof(); items.MoveNext()) {
    const vb::Variant sign = items.Field("Sign");
    const std::string value = sign.ToText() + "; " + items.Field("Type").ToText();
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();  // written for every item, offered or not
    if (GroupExcluded(items.Field("Disabled").ToText(), editor_group_)) continue;
    if (details.size() < kMostDetailTables) {
      std::vector<DetailRow>& rows = details.emplace_back();
      if (sees_all || frame_.IsOwnRow(items.Field("Login_Id"))) DetailRows(rows, items, labels);
    }
    const bool match = !stored.IsNull() && sign.ToText() == stored_sign;
    chosen = chosen || match;
    const std::string colour = DropDownColour(connection, "SIGN", sign);
    WriteOption(frame_, pass, match, {AsText(colour), AsText(value), AsText(value)});
  }
  items.Close();
  if (!chosen && !stored_sign.empty()) {
    const std::string colour = DropDownColour(connection, "SIGN", stored);
    const std::string value = stored_sign + "; ";
    WriteOption(frame_, frame_.Blocks, true, {AsText(colour), AsText(value), AsText(value)});
  }
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
  for (std::size_t n = 0; n < details.size(); ++n) {
    WriteDetailTable(frame_, frame_.Blocks, static_cast<int>(n + 1), details[n]);
  }
  frame_.Blocks.SkipTo("after details");
  frame_.Blocks.Next();
}

// The detail rows of the item on the current row of `items`: registration, the value-list
// columns in their colours, the further columns and the notes when there are any.
void creservation_edit::DetailRows(std::vector<DetailRow>& rows, const db::Recordset& items,
                                   const std::vector<std::string>& labels) {
  db::Connection& connection = frame_.Connection();
  const auto row = [&](int label, std::string_view column, std::string_view colour) {
    AddDetailRow(rows, connection, labels[static_cast<std::size_t>(label)], ShownItemValue(column, items.Field(column)),
                 colour);
  };
  row(2, "Immatriculation", "");
  int label = 3;
  for (std::string_view column :
       {"Sign", "Type", "Seats", "Class", "Oxygen", "GPS", "Engine", "Insurance", "In_Duty"}) {
    row(label++, column, column);
  }
  label = 13;
  for (std::string_view column : {"Misc_1", "Misc_2", "Misc_3", "Misc_4", "Misc_5"}) row(label++, column, column);
  const vb::Variant notes = items.Field("Notes");
  if (!notes.IsNull() && !notes.ToText().empty()) row(18, "Notes", "");
}

// The stored notes in the notes field; markers decoded so that notes posted unchanged are stored
// unchanged.
void creservation_edit::NotesRow() {
  const std::string notes = TypedText(edited_row_->Field("Notes"));
  SettingRun(frame_, {"Bright_Cell_Color", "Font", "Font_Size", "Font_Color"});
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(21));
  SettingRun(frame_, {"Bright_Cell_Color", "Font", "Font_Size", "Bright_Cell_Color"});
  frame_.Blocks.Next();
  frame_.Out.Text(notes);
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(22));
  frame_.Blocks.Next();
}

void creservation_edit::SubmitControl(bool change_right) {
  if (!change_right) {
    frame_.Blocks.SkipTo("submit end");
    return;
  }
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(23));
  frame_.Blocks.Next();
}

}  // namespace pelko
