// src/reports/report_file.cpp: the execute method of the reports/ folder's handler.
#include "reports/report_file.h"

#include <fstream>
#include <sstream>

#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "platform/vb/dates.h"
#include "reports/report_files.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSignIn = "/default.asp";
constexpr std::string_view kSiteDatabase = "/database/Reservation.mdb";

// An absent or null session value counts as not signed in, and so does one that CBool cannot
// convert: its exception becomes false, so a malformed value leads to the sign-in and not to an
// error.
bool SignedIn() {
  const vb::Variant value = Frame::SessionValue(session_names::kIsLoggedIn);
  if (value.IsEmpty() || value.IsNull()) return false;
  try {
    return vb::CBool(value);
  } catch (const std::exception&) {
    return false;
  }
}

// Only the last extension counts: "x_c.csv" is sent as CSV, "x.Rec.txt" and "x.Tab.txt" as plain
// text.
std::string ContentType(const fs::path& file) {
  return file.extension() == ".csv" ? "text/csv; charset=utf-8" : "text/plain; charset=utf-8";
}

}  // namespace

void creport_file::Execcreport_file() {
  const fs::path root = fs::path(Frame::MapPath("/reports")).lexically_normal();
  const fs::path file = fs::path(Frame::ServerVariable("PATH_TRANSLATED").ToText()).lexically_normal();
  // Worked out on the path text alone: with the root /site/reports, a file /site/database/x gives
  // "../database/x", whose first part ".." marks it as outside the folder.
  const fs::path relative = file.lexically_relative(root);
  const bool signed_in = SignedIn();
  if (relative.empty() || *relative.begin() == ".." || !fs::is_regular_file(file)) {
    if (!signed_in) Response().Redirect(kSignIn);  // tells a stranger nothing of which files exist
    return NotFound();
  }
  // A request without sign-in passes this check unrefused, because a report page must still record
  // its pending report before the redirect.
  if (signed_in && !MayRead(relative)) {
    Frame::LogRefusal("report file");
    return NotFound();  // as for a file that is not there: the names are easily guessed
  }
  // Must stay ahead of the redirect below: ShowReportPage does its own redirect, after it has put
  // the report into the session.
  if (file.extension() == reports::kPageSuffix) return ShowReportPage(file, signed_in);
  // Nothing below tests signed_in again, so sending the file relies on Redirect not returning.
  if (!signed_in) Response().Redirect(kSignIn);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  // An empty file sets the fail bit of content here, but str() still gives the empty text, so an
  // empty result goes out as an empty body.
  content << in.rdbuf();
  Response().SetContentType(ContentType(file));
  Response().Write(content.str());
}

// Result files are read by those who may run reports: the right "V" on the reports item, never
// the public calendar account; a file of a private run only by the user who ran it.
bool creport_file::MayRead(const fs::path& relative) {
  auto part = relative.begin();
  // The login "ab" has the key "6162", so it may read private/6162/x.csv; a file lying directly in
  // private/ fails too, as its name is compared with the key.
  if (*part == "private") {
    ++part;
    if (part == relative.end() || part->string() != reports::PrivateKey(Frame::UserThenAdminId())) return false;
  }
  frame_.DbConnect(kSiteDatabase);
  frame_.SkinSelect();
  // Kept in a variable so that everything opened above is closed, in reverse order, whether or not
  // the right holds.
  const bool may = frame_.RightsLookupWithoutBlocks() && frame_.RightHolds(menu_items::kReports, "V");
  if (frame_.RightsLookedUp()) frame_.RightsClose();
  frame_.SkinClose();
  frame_.DbClose();
  return may;
}

void creport_file::NotFound() {
  Response().SetStatus(404);
  Response().SetContentType("text/plain; charset=utf-8");
  Response().Write("Not found");
}

void creport_file::ShowReportPage(const fs::path& file, bool signed_in) {
  // Gives nothing unless the file's first line is the page head, so any other .asp file here is
  // answered as not found.
  const std::optional<reports::ReadPage> read = reports::ReadReportPage(file);
  if (!read) return NotFound();
  const reports::ReportPage& page = read->page;
  // A page without a report id leaves an earlier pending request in the session untouched.
  if (page.report_id) {
    Frame::SetSessionValue(session_names::kReportSession, vb::Variant(static_cast<double>(*page.report_id)));
    Frame::SetSessionValue(session_names::kReportLanguage, vb::Variant(page.language));
    Frame::SetSessionValue(session_names::kReportRequestTime, vb::Variant(vb::Now()));
  }
  if (!signed_in) Response().Redirect(kSignIn);
  Response().AddHeader("expires", "0");
  Response().AddHeader("pragma", "no-cache");
  Response().AddHeader("cache-control", "no-cache");
  // The page speaks the language the report was made in.
  if (const Language* language = FindLanguage(page.language)) {
    frame_.DocumentStart(*language);
  } else {
    frame_.DocumentStart();
  }
  frame_.Blocks.Next();
  frame_.Out.Markup(ReadStoredMarkup(frame_, "report page", page.title));
  frame_.Blocks.Next();
  frame_.Out.Text(page.stem);
  frame_.Blocks.Next();
  for (const std::string& row : read->rows) {
    // Each row takes a new pass over the same template blocks; with no rows the loop writes
    // nothing and the jump below still finds its place.
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();
    frame_.Out.Text(row);
    pass.Next();
  }
  frame_.Blocks.JumpTo("after rows");
  frame_.ValuesThenBlocks({AsMarkup(ReadStoredMarkup(frame_, "report page", page.font)),
                           AsMarkup(ReadStoredMarkup(frame_, "report page", page.small_size)), AsText(page.date)});
  // The id decides the ending: a favourites link with id and language in the small size, or the
  // deleted-report message in the full size.
  if (page.report_id) {
    frame_.Blocks.Next("favourite");
    frame_.ValuesThenBlocks({AsUrl(vb::Variant(static_cast<double>(*page.report_id))), AsUrl(page.language),
                             AsMarkup(ReadStoredMarkup(frame_, "report page", page.font)),
                             AsMarkup(ReadStoredMarkup(frame_, "report page", page.small_size)),
                             AsMarkup(ReadStoredMarkup(frame_, "report page", page.caption))});
  } else {
    frame_.Blocks.JumpTo("deleted");
    frame_.ValuesThenBlocks({AsMarkup(ReadStoredMarkup(frame_, "report page", page.font)),
                             AsMarkup(ReadStoredMarkup(frame_, "report page", page.size)),
                             AsMarkup(ReadStoredMarkup(frame_, "report page", page.caption))});
  }
  frame_.Blocks.JumpTo("end");
}

}  // namespace pelko
