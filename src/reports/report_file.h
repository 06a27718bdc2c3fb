// src/reports/report_file.h: the fixed handler of the site's reports/ folder.
//
// Page class `creport_file`, run by the host for every address below reports/ (its template,
// report_file.asp, only shapes the report page). Files go only to a signed-in session that may
// run reports (the right "V" on the reports item; never the public calendar account), and a file
// below reports/private/<key>/ only to the user whose key it is; to any other signed-in session
// they are not found. A report page `<stem>.asp` is data that this page shows (never run): the
// cache headers, the rows, the date line and the favourites link or the red deleted-report
// message; a stored report's page records the pending report request in the session
// (ReportSession, ReportLanguage, ReportRequestTime), so that without sign-in it leads to the
// sign-in, which then runs the report. The other files are sent as they stand. Layer: reports
// subsystem (Pelko).
#pragma once

#include <filesystem>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class creport_file : public Page {
 public:
  void Execcreport_file();

 private:
  bool MayRead(const std::filesystem::path& relative);
  void NotFound();
  void ShowReportPage(const std::filesystem::path& file, bool signed_in);

  Frame frame_;
};

}  // namespace pelko
