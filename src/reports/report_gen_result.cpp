// src/reports/report_gen_result.cpp: the execute method of report_gen_result.asp.
#include "reports/report_gen_result.h"

#include <algorithm>
#include <filesystem>

#include "frame/languages.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "reports/report_files.h"
#include "reports/report_names.h"
#include "reports/report_store.h"

namespace pelko {
namespace {

using menu_items::kReports;

constexpr int kOutdatedText = 16;
constexpr int kFailedText = 17;
constexpr int kLeftOutText = 18;
constexpr int kNoResultText = 19;
constexpr int kStoppedText = 20;
constexpr int kFavouritesText = 14;
constexpr int kDeletedReportText = 15;
constexpr int kBackText = 21;
constexpr int kBusyText = 23;

constexpr const char* kOutdatedBuiltIn =
    "This link is outdated. Restart the report in the program and recreate the favorites entry.\\n\\n"
    "Dieser Link ist nicht mehr aktuell. Starte den Report im Programm und füge in neu den Favoriten hinzu.";
constexpr const char* kFavouritesBuiltIn =
    "Add this report to your Favorites. This link allows you to update the report data.<br><br>"
    "Füge diesen Report Deinen Adress-Favoriten hinzu. Mit diesem Link kannst Du die Daten jeweils aktualisieren.";
constexpr const char* kStoppedBuiltIn =
    "The query was stopped: it ran longer than a report may run, or the page was left. Nothing has been written.";
constexpr const char* kBusyBuiltIn =
    "The query did not start: too many queries, yours or others', are running now. Run it again when yours have "
    "ended. Nothing has been written or stored.";
constexpr const char* kDeletedBuiltIn =
    "This report has been deleted and can thus not be updated.<br><br>"
    "Diese Auswertung wurde gelöscht und kann somit nicht mehr aktualisiert werden.";
constexpr const char* kBackBuiltIn = "Back to the reports";
constexpr const char* kNameTooLongBuiltIn = "The report name is longer than 255 characters: nothing has been stored.";
constexpr const char* kNameElsewhereBuiltIn =
    "The report name is already the name of another report in another language: nothing has been stored.";

StoredMarkup TextOr(const Frame& frame, int text, StoredMarkup built_in) {
  return frame.Text(text).empty() ? built_in : frame.Text(text);
}

bool HoldsWord(std::string_view text, std::string_view word) {
  return vb::InStr(1, std::string(text), std::string(word), vb::CompareMode::kText) > 0;
}

}  // namespace

void creport_gen_result::Execcreport_gen_result() {
  frame_.OpeningBeforeGuard();
  ReportGuard();
  frame_.DocumentStart();
  frame_.TitleWrite();
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.Blocks.Next();
  if (!ReportValues()) return OutdatedLinkExit();
  frame_.Blocks.JumpTo("result");
  ReportRun();
  ResultTable();
  FileLinks();
  StoreStep();
  ReportPageFile();
  notifier_.PageViewMailOnce();
  PageEnd();
  frame_.CloseResources();
}

// "V" on menu item 10, and no "password" or "secret" in the query the request carries (any
// letter case). A query runs only from the editor's post or from a stored report's id: any other
// request (a link that carries a query) is sent to the editor.
void creport_gen_result::ReportGuard() {
  posted_ = Frame::ServerVariable("REQUEST_METHOD").ToText() == "POST";
  const bool link_to_report = !vb::IsBlank(Frame::RequestValue("RepId").ToText());
  const auto names_secret = [](const std::string& query) {
    return HoldsWord(query, "password") || HoldsWord(query, "secret");
  };
  const bool refused = !frame_.RightHolds(menu_items::kReports, "V") ||
                       names_secret(Frame::RequestValue("ReportSQL").ToText()) ||
                       (posted_ && names_secret(Request().Form("ReportSQL").ToText()));
  if (refused) frame_.ExitRedirect("view_denied.asp");
  frame_.ExitRedirectWhen(!posted_ && !link_to_report, "report_gen.asp");
  own_rows_only_ = !frame_.RightHolds(menu_items::kReports, "S");
}

// The report from the editor's posted form, or from the stored row a favourites link names. False
// when the link names no report (also a RepId that is no number, or a language that is none of
// the five).
bool creport_gen_result::ReportValues() {
  rep_id_ = TrimBlanks(Frame::RequestValue("RepId").ToText());
  const std::string lng = TrimBlanks(Frame::RequestValue("lng").ToText());
  if (rep_id_.empty()) {
    // A typed value with its blanks cut; one that shows nothing (vb::IsBlank) is empty.
    const auto posted = [](std::string_view name) {
      const std::string text = TrimBlanks(Request().Form(name).ToText());
      return vb::IsBlank(text) ? std::string() : text;
    };
    report_name_ = posted("ReportName");
    new_report_name_ = posted("NewReportName");
    report_sql_ = posted("ReportSQL");
    report_notes_ = posted("ReportNotes");
    const Language* language = FindLanguage(lng.empty() ? frame_.Language() : lng);
    if (language == nullptr) return false;
    language_ = std::string(language->suffix);  // column names are built only from the list's suffixes
    return true;
  }
  const Language* language = FindLanguage(lng);
  if (language == nullptr || !vb::IsNumeric(vb::Variant(rep_id_))) return false;
  language_ = std::string(language->suffix);
  db::Recordset row = frame_.Connection().Execute("SELECT ReportName" + language_ + " AS Name, SQL, ReportNotes" +
                                                      language_ + " AS Notes FROM Reports WHERE ID = ?",
                                                  vb::Variant(vb::CDbl(vb::Variant(rep_id_))));
  if (row.Eof()) return false;
  report_name_ = row.Field("Name").ToText();
  new_report_name_ = report_name_;
  report_sql_ = row.Field("SQL").ToText();
  report_notes_ = row.Field("Notes").ToText();
  return true;
}

void creport_gen_result::OutdatedLinkExit() {
  frame_.Blocks.Next("outdated");
  frame_.Out.Markup(TextOr(frame_, kOutdatedText, kOutdatedBuiltIn));
  frame_.Blocks.Next();
  frame_.Out.Markup(TextOr(frame_, kBackText, kBackBuiltIn));
  frame_.Blocks.Next();
  frame_.Blocks.SkipTo("closing");
  frame_.CloseResources();
}

// The query with the language's name columns put in, on the user's own rows without "S".
void creport_gen_result::ReportRun() {
  const bool renamed = !new_report_name_.empty() && new_report_name_ != report_name_;
  if (posted_ && rep_id_.empty()) store_plan_ = reports::PlanStore(frame_, StoreValues());
  stem_ = reports::FileStem(renamed ? new_report_name_ : report_name_);
  std::string sql = ReplaceAll(report_sql_, "reportname", "reportname" + frame_.Language());
  sql = ReplaceAll(sql, "reportnotes", "reportnotes" + frame_.Language());
  std::optional<reports::OwnRows> own;
  if (own_rows_only_) {
    own = reports::OwnRows{Frame::UserThenAdminId(), Frame::SessionValue(session_names::kUserName).ToText(),
                           frame_.RequestGroup};
    folder_ = reports::RunFolder(own->login);
  }
  files_.emplace(std::filesystem::path(Frame::MapPath("reports")) / folder_, stem_);
  result_ = reports::RunReport(frame_.Connection(), sql, own ? &*own : nullptr, Frame::UserQueryBounds(), *files_);
}

// The heading, the message of a failed or empty run, and the padded lines.
void creport_gen_result::ResultTable() {
  const std::string& name = new_report_name_.empty() ? report_name_ : new_report_name_;
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")), AsText(name)});
  if (!result_.failure.empty()) {
    frame_.Out.Markup(frame_.Text(kFailedText));
    frame_.Out.Text(" " + result_.failure);
  } else if (result_.busy) {
    frame_.Out.Markup(TextOr(frame_, kBusyText, kBusyBuiltIn));
  } else if (result_.stopped) {
    frame_.Out.Markup(TextOr(frame_, kStoppedText, kStoppedBuiltIn));
  } else if (!result_.gave_rows) {
    frame_.Out.Markup(frame_.Text(kNoResultText));
  } else if (result_.rows_left_out || result_.rows_cut > 0) {
    frame_.Out.Markup(frame_.Text(kLeftOutText));
  }
  frame_.Blocks.Next();
  const int size = std::max(2, static_cast<int>(vb::Val(frame_.Setting("Font_Size").ToText())));
  for (const std::string& line : result_.fixed_lines) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();
    frame_.Out.Text(std::to_string(size));
    pass.Next();
    frame_.Out.Text(line);  // as the query gave it, as the file holds it
    pass.Next();
  }
  frame_.Blocks.SkipTo("lines end");
}

// The six files in the order comma, semicolon, fixed width, report page, tab, text; none after a
// run that failed or was stopped, or whose new name the store refuses, which writes no file (those
// of an earlier run may lie there).
void creport_gen_result::FileLinks() {
  struct Link {
    std::string_view suffix;
    int text;
  };
  static constexpr Link kLinks[] = {{reports::kCommaSuffix, 1}, {reports::kSemicolonSuffix, 2},
                                    {reports::kFixedSuffix, 3}, {reports::kPageSuffix, 6},
                                    {reports::kTabSuffix, 4},   {reports::kTextSuffix, 5}};
  const std::string base = "reports/" + (folder_.empty() ? std::string() : folder_ + "/") + stem_;
  frame_.Blocks.Next();
  if (!FilesWritten()) return frame_.Blocks.SkipTo("store");
  frame_.Blocks.Next();
  for (const Link& link : kLinks) {
    frame_.Out.Text(base + std::string(link.suffix));
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                             AsMarkup(frame_.Text(link.text))});
  }
}

// Only a post of the editor stores: a link (a favourites link, a forged address) runs the report
// and stores nothing; neither does a query that failed or was stopped.
void creport_gen_result::StoreStep() {
  edited_name_ = report_name_;
  if (!posted_ || !rep_id_.empty() || !RunCompleted()) {
    frame_.Blocks.SkipTo("after store");
    return;
  }
  const reports::StoreOutcome outcome = reports::ReportStore(frame_, notifier_, StoreValues(), store_plan_);
  store_message_ = outcome.message;
  edited_name_ = outcome.name;
  // The files of a name that no report bears any more go with it (this run's own are written
  // after, in their place).
  const std::string left = reports::FileStem(outcome.left);
  if (!outcome.left.empty() && !reports::StemInUse(frame_.Connection(), left))
    reports::RemoveRunFiles(Frame::MapPath("reports"), left);
}

// The report page file: the rows, the date, and the favourites link while the report is stored
// (under its new name, else under the old one when the new name was not stored), else the
// deleted-report message; then the files are written, each whole.
void creport_gen_result::ReportPageFile() {
  std::optional<long long> id;
  for (const std::string& name : {new_report_name_, report_name_}) {
    if (name.empty() || id) continue;
    db::Recordset row =
        frame_.Connection().Execute("SELECT ID FROM Reports WHERE ReportName" + language_ + " = ? ORDER BY ID",
                                    vb::Variant(name));
    if (!row.Eof()) id = static_cast<long long>(vb::CDbl(row.Field("ID")));
  }
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  if (id) frame_.Blocks.Next("favourite");
  frame_.Blocks.JumpTo("page file end");
  if (!FilesWritten()) return;
  const int size = static_cast<int>(vb::Val(frame_.Setting("Font_Size").ToText()));
  reports::ReportPage page;
  page.title = frame_.Setting("Program_Title").ToText();
  page.stem = stem_;
  page.font = frame_.Setting("Font").ToText();
  page.small_size = std::to_string(size > 1 ? size - 1 : 1);
  page.size = frame_.Setting("Font_Size").ToText();
  page.date = vb::Variant(vb::Date()).ToText() + "," + vb::Variant(vb::Time()).ToText();
  page.report_id = id;
  page.language = language_;
  page.caption =
      (id ? TextOr(frame_, kFavouritesText, kFavouritesBuiltIn) : TextOr(frame_, kDeletedReportText, kDeletedBuiltIn))
          .ToText();
  files_->Finish(result_.fixed_lines, page);
}

// The store message, the report's name, page text 13 and the way back to the
// editor, with the edited report chosen under the name it bears now (none once it is deleted).
void creport_gen_result::PageEnd() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(StoreMessage()), AsText(new_report_name_), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(13)), AsUrl(edited_name_),
                           AsMarkup(TextOr(frame_, kBackText, kBackBuiltIn))});
}

bool creport_gen_result::RunCompleted() const { return result_.failure.empty() && !result_.stopped; }

bool creport_gen_result::FilesWritten() const { return RunCompleted() && store_plan_.refusal == 0; }

reports::StoreValues creport_gen_result::StoreValues() const {
  return {report_name_, new_report_name_, report_sql_, report_notes_, language_};
}

StoredMarkup creport_gen_result::StoreMessage() const {
  if (store_message_ == 0) return StoredMarkup("");
  if (store_message_ == reports::kNameTooLongText)
    return TextOr(frame_, reports::kNameTooLongText, kNameTooLongBuiltIn);
  if (store_message_ == reports::kNameElsewhereText)
    return TextOr(frame_, reports::kNameElsewhereText, kNameElsewhereBuiltIn);
  return frame_.Text(store_message_);
}

}  // namespace pelko
