// src/reports/report_gen_result.h: report_gen_result.asp, the report runner.
//
// Page class `creport_gen_result` (refused cross-site): needs "V" on menu item 10 and refuses a
// query that holds "password" or "secret" (view_denied.asp). Takes the report from the editor's
// post or, by a favourites link (RepId, lng), from the stored row; a link to a report that is gone
// shows the outdated-link message. Runs the query (report_run.h) on every request that gets so
// far, within the installation's time for a query and while its client waits, writing its rows
// into the six files (report_files.h) as they come; stores what the post changed (report_store.h;
// only a post stores), moves the files into place, shows the padded result with links to the
// files, the store message and the page-view notification. A query that fails shows the
// database's message, one that was stopped says so; nothing is stored and no file is written
// then. Layer: reports subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "reports/report_run.h"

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

  bool own_rows_only_ = false;
  std::string rep_id_;
  std::string report_name_;
  std::string new_report_name_;
  std::string report_sql_;
  std::string report_notes_;
  std::string language_;
  std::string stem_;
  std::string folder_;  // below reports/: "" or "private/<key>"
  std::optional<reports::ResultFiles> files_;
  reports::ReportResult result_;
  int store_message_ = 0;
  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
