// tests/reports/reports_fixture.h: a fixture site for the report pages.
//
// The frame fixture's plain skin and users ("member" of "Member", "boss" of "Administrator",
// "other" of "Member"), an empty Reports table, helpers to set the Member group's right string
// on menu item 10, to add reports, to read a result file and to run the runner as the editor's
// post. Shared by the report tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/frame_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace reports_test {

using frame_test::FrameSite;
using namespace testing_support::page_test;

class ReportSite : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    AddUser("other", "Member", "_Eng");
    site_.Execute("DELETE FROM Reports");
  }

  void SetRights(const std::string& item10) {
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = ? WHERE UserGroup = 'Member'", item10);
  }

  long long AddReport(const std::string& name, const std::string& sql, const std::string& notes = "") {
    db::Connection connection = site_.Connect();
    connection.Execute("INSERT INTO Reports (ReportName_Eng, SQL, ReportNotes_Eng) VALUES (?, ?, ?)", name, sql, notes);
    return connection.Execute("SELECT max(ID) FROM Reports").Field(0).LongValue();
  }

  // The rows of Reports as "name|sql|notes" joined by ";" in ID order.
  std::string StoredReports() {
    db::Connection connection = site_.Connect();
    std::string out;
    for (db::Recordset rs = connection.Execute("SELECT ReportName_Eng, SQL, ReportNotes_Eng FROM Reports ORDER BY ID");
         !rs.Eof(); rs.MoveNext()) {
      if (!out.empty()) out += ";";
      out += rs.Field(0).ToText() + "|" + rs.Field(1).ToText() + "|" + rs.Field(2).ToText();
    }
    return out;
  }

  std::string File(const std::string& relative) const {
    std::ifstream in(site_.Root() / "reports" / relative, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The editor's post as `user` (a member by default).
  static PageRequest Post(const std::string& name, const std::string& new_name, const std::string& sql,
                          const std::string& notes = "", const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("report_gen_result", user);
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    request.form = {{"ReportName", name}, {"NewReportName", new_name}, {"ReportSQL", sql}, {"ReportNotes", notes}};
    return request;
  }
};

}  // namespace reports_test
