// src/reports/report_files.h: the six files of a report run and where they lie.
//
// The files lie in the site's folder reports/: shared by stem for a run on the whole tables, in
// reports/private/<key>/ for a run on a user's private copies (the key is the login's bytes in
// hexadecimal, so that no user's own rows lie under another user's address). A run writes its
// rows into the files as they come (ResultFiles), under work names beside their places, and
// moves the six into place when it finishes, so a reader never sees half a file and a run that
// fails or is stopped leaves the files of an earlier run as they were. The report page file
// `<stem>.asp` is data, not a page: lines "<field>\t<value>" that the reports/ handler
// (report_file.h) shows; no file here is ever run. The comma and semicolon files, which are
// meant for spreadsheets, open with UTF-8's byte-order mark (an empty result's are empty), so that a spreadsheet reads them as
// UTF-8 and not in its system's code page; the other files are plain UTF-8. Layer: reports
// subsystem (Pelko).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/no_copy.h"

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

// Removes the six files of `stem` from `reports` (the site's reports/ folder) and from every
// private folder below it: the files of a name that no stored report bears any more.
void RemoveRunFiles(const std::filesystem::path& reports, std::string_view stem);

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

// The files of one run in `folder`: each row goes at once into the comma, semicolon, text and
// tab files and into the rows of the report page file; Finish adds the fixed-width file and the
// page file's head and moves the six into place. Dropped unfinished, it removes its work files.
class ResultFiles : private platform::NoCopy {
 public:
  // Makes `folder` when missing and opens the work files. Raises vb::RuntimeError when a file
  // cannot be made.
  ResultFiles(std::filesystem::path folder, std::string stem);
  ~ResultFiles();

  void AddRow(std::string_view line);
  // The rows added so far, in order, read back from the work files.
  void ForEachRow(const std::function<void(const std::string&)>& on_row);
  // Writes the fixed-width file and the report page file and moves all six into place. Raises
  // vb::RuntimeError when a file cannot be written.
  void Finish(const std::vector<std::string>& fixed_lines, const ReportPage& page);

 private:
  struct Work;
  std::filesystem::path folder_;
  std::string stem_;
  std::vector<Work> work_;  // the comma, semicolon, text and tab files and the page file's rows
  bool rows_written_ = false;
};

// The report page file read back; nothing when the file is not one.
struct ReadPage {
  ReportPage page;
  std::vector<std::string> rows;
};
std::optional<ReadPage> ReadReportPage(const std::filesystem::path& file);

}  // namespace pelko::reports
