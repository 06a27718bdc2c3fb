// src/reports/report_files.h: the six files of a report run and where they lie.
//
// The files lie in the site's folder reports/: shared by stem for a run on the whole tables, in
// reports/private/<key>/ for a run on a user's private copies (the key is the login's bytes in
// hexadecimal, so that no user's own rows lie under another user's address). Each file is written
// whole to a temporary name and then renamed, so a reader never sees half a file. The report page
// file `<stem>.asp` is data, not a page: lines "<field>\t<value>" that the reports/ handler
// (report_file.h) shows; no file here is ever run. Layer: reports subsystem (Pelko).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::reports {

// The file suffixes in the order of the page's links: comma, semicolon, fixed width, report page,
// tab, text.
inline constexpr std::string_view kCommaSuffix = "_c.csv";
inline constexpr std::string_view kSemicolonSuffix = "_s.csv";
inline constexpr std::string_view kFixedSuffix = ".Rec.txt";
inline constexpr std::string_view kPageSuffix = ".asp";
inline constexpr std::string_view kTabSuffix = ".Tab.txt";
inline constexpr std::string_view kTextSuffix = ".txt";

// The folder below reports/ of a run: "" for a shared run, "private/<key>" for a private one.
std::string RunFolder(std::string_view private_login);
// The key of a login's private folder.
std::string PrivateKey(std::string_view login);

// What the report page file shows.
struct ReportPage {
  std::string title;  // the settings row's Program_Title
  std::string stem;
  std::string font;                    // the settings row's Font
  std::string small_size;              // Font_Size less 1 (at least 1)
  std::string size;                    // Font_Size
  std::string date;                    // "<date>,<time>" of the run
  std::optional<long long> report_id;  // while the report is stored
  std::string language;                // the report language of the favourites link
  std::string caption;                 // the favourites text, or the deleted-report message
};

// Writes the five result files and the report page file of `lines` into `folder` (made when
// missing). Raises vb::RuntimeError when a file cannot be written.
void WriteReportFiles(const std::filesystem::path& folder, const std::string& stem,
                      const std::vector<std::string>& lines, const std::vector<std::string>& fixed_lines,
                      const ReportPage& page);

// The report page file read back; nothing when the file is not one.
struct ReadPage {
  ReportPage page;
  std::vector<std::string> rows;
};
std::optional<ReadPage> ReadReportPage(const std::filesystem::path& file);

}  // namespace pelko::reports
