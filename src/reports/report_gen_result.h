// src/reports/report_gen_result.h: report_gen_result.asp, the report runner.
//
// Page class `creport_gen_result` (refused cross-site): needs "V" on menu item 10 and refuses a
// query that holds "password" or "secret" (view_denied.asp). Takes the report from the editor's
// posted form or, by a favourites link (RepId, lng), from the stored row; any other request goes
// to the editor, so that no link runs a query it carries. A link to a report that is gone shows
// the outdated-link message. Runs the query (report_run.h) on every request that gets so far,
// within the installation's time for a query and while its client waits, writing its rows into
// the six files (report_files.h) as they come; stores what the post changed (report_store.h; only
// a post stores), moves the files into place, shows the padded result with links to the files,
// the store message, the way back to the editor and the page-view notification. A query that
// fails shows the database's message, one that was stopped says so; nothing is stored, no file is
// written and none is linked then; nor when the store refuses the post's new name (taken, or too
// long). The files are named by the stem of the report's own name (reports::FileStem); those of
// a name that a rename or deletion took from the last report that bore it are removed. Layer:
// reports subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "reports/report_run.h"
#include "reports/report_store.h"

namespace pelko {

class creport_gen_result : public Page {
 public:
  void Execcreport_gen_result();

 private:
  void ReportGuard();
  bool ReportValues();
  void OutdatedLinkExit();
  void ReportRun();
  void ResultTable();
  void FileLinks();
  void StoreStep();
  void ReportPageFile();
  void PageEnd();
  bool RunCompleted() const;  // the query neither failed nor was stopped
  bool FilesWritten() const;  // ... and the store does not refuse the new name
  reports::StoreValues StoreValues() const;
  StoredMarkup StoreMessage() const;

  bool own_rows_only_ = false;
  bool posted_ = false;  // the editor's post, not a link
  std::string rep_id_;
  std::string report_name_;
  std::string new_report_name_;
  std::string report_sql_;
  std::string report_notes_;
  std::string language_;
  std::string edited_name_;  // the edited report's name after the store step, "" once deleted
  std::string stem_;
  std::string folder_;  // below reports/: "" or "private/<key>"
  std::optional<reports::ResultFiles> files_;
  reports::ReportResult result_;
  int store_message_ = 0;
  reports::StorePlan store_plan_;  // what the store step does with the editor's post (none for a link)
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
