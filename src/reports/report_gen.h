// src/reports/report_gen.h: report_gen.asp, the report editor.
//
// Page class `creport_gen`: needs "V" on menu item 10; every request past the rights lookup
// cancels a pending report link of the session (ReportSession, ReportRequestTime). Picks the
// requested report by its stored name in the session's language (exact match; a name no report
// bears opens the not-found page), without a name the stored name that sorts first below "zzz"; lists every name of the language, shows the chosen report's
// query, name and notes in the form that posts to report_gen_result.asp, and the hint of what the
// group's letters I, U and D allow. With no report the form is empty. Layer: reports subsystem (Pelko).
#pragma once

#include <string>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class creport_gen : public Page {
 public:
  void Execcreport_gen();

 private:
  void PendingReportReset();
  void Heading();
  void ReportChoice();
  void ReportList();
  void ReportFields();
  void ActionHint();

  std::string language_;
  std::string chosen_name_;  // ChosenReportName: a stored name or "zzz"
  Frame frame_;
};

}  // namespace pelko
