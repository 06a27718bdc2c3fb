// src/reports/report_gen.cpp: the execute method of report_gen.asp.
#include "reports/report_gen.h"

#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/typed_text.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

constexpr std::string_view kNoChoice = "zzz";

}  // namespace

void creport_gen::Execcreport_gen() {
  frame_.OpeningBeforeGuard();
  PendingReportReset();
  frame_.AccessGuard();
  frame_.NoCacheHeaders();
  frame_.HeadAndMenu();
  language_ = frame_.Language();
  Heading();
  ReportChoice();
  ReportList();
  ReportFields();
  frame_.Closing();
}

void creport_gen::PendingReportReset() {
  Frame::SetSessionValue(session_names::kReportSession, vb::Variant(""));
  Frame::SetSessionValue(session_names::kReportRequestTime, vb::Variant(""));
}

void creport_gen::Heading() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(1)), AsMarkup(frame_.Name(2))});  // text 2 names the list
}

// The requested name when it equals a stored name exactly; a name that no report bears (a stale
// link, a report renamed or deleted meanwhile) opens the not-found page rather than another
// report. Without a name, the stored name that sorts first (by character code) below "zzz", or
// "zzz" when none does.
void creport_gen::ReportChoice() {
  chosen_name_ = TrimBlanks(Frame::RequestValue("ReportName").ToText());
  bool found = false;
  std::string smallest(kNoChoice);
  frame_.Connection().ForEachRow("SELECT ReportName" + language_ + " FROM Reports", {}, [&](const db::RowView& row) {
    if (row.IsNull(0)) return;
    const std::string_view name = row.Text(0);
    if (name == chosen_name_) found = true;
    if (name < smallest) smallest = std::string(name);
  });
  if (!chosen_name_.empty() && !found) frame_.ExitRedirect("record_not_found.asp?what=report");
  if (chosen_name_.empty()) chosen_name_ = smallest;
}

// One entry per distinct name of the language; the chosen one marked.
void creport_gen::ReportList() {
  frame_.Connection().ForEachRow("SELECT ReportName" + language_ + " FROM Reports WHERE ReportName" + language_ +
                                     " <> '' GROUP BY ReportName" + language_ + " ORDER BY ReportName" + language_ +
                                     " COLLATE READER",
                                 {}, [&](const db::RowView& row) {
                                   const std::string name(row.Text(0));
                                   BlockCursor pass = frame_.Blocks.Pass();
                                   pass.JumpTo(name == chosen_name_ ? "chosen option" : "option");
                                   frame_.Out.Text(name);
                                   pass.Next();
                                   frame_.Out.Text(name);
                                   pass.Next();
                                 });
  frame_.Blocks.JumpTo("list end");
  frame_.ValuesThenBlocks({AsMarkup(frame_.Name(12))});
}

// The chosen report's query, name and notes (an empty form when no row bears the name), then the
// hint of the actions the group may take.
void creport_gen::ReportFields() {
  db::Recordset row =
      frame_.Connection().Execute("SELECT ReportName" + language_ + " AS Name, SQL, ReportNotes" + language_ +
                                      " AS Notes FROM Reports WHERE ReportName" + language_ + " = ?",
                                  vb::Variant(chosen_name_));
  const bool found = !row.Eof();
  frame_.Out.Text(found ? chosen_name_ : std::string());
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(3));
  frame_.Blocks.Next();
  if (found) frame_.Out.Text(row.Field("SQL"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(4));
  frame_.Blocks.Next();
  if (found) frame_.Out.Text(TypedText(row.Field("Name")));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(5));
  frame_.Blocks.Next();
  if (found) frame_.Out.Text(TypedText(row.Field("Notes")));
  row.Close();
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(6));
  frame_.Blocks.Next();
  ActionHint();
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(13));
  frame_.Blocks.Next();
}

// Page text 7, then 8 and 9 for "I" or "U", then 10 and 11 for "D", each after a blank.
void creport_gen::ActionHint() {
  frame_.Out.Markup(frame_.Text(7));
  const bool stores = frame_.RightHolds(menu_items::kReports, "I") || frame_.RightHolds(menu_items::kReports, "U");
  const bool deletes = frame_.RightHolds(menu_items::kReports, "D");
  for (int text : {8, 9, 10, 11}) {
    if (!(text <= 9 ? stores : deletes)) continue;
    frame_.Out.Text(" ");
    frame_.Out.Markup(frame_.Text(text));
  }
}

}  // namespace pelko
