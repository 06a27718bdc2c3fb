// src/reports/report_files.cpp: writing the result files row by row, and the report page file's data.
#include "reports/report_files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "frame/stored_text.h"
#include "platform/value/variant.h"

namespace pelko::reports {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPageHead = "pelko report page 1";
constexpr std::string_view kLineEnd = "\r\n";

// A value on one line of the page file: "\" as "\\", line breaks as "\n" and "\r", tabs as "\t".
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

std::string FromOneLine(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

// A name beside `place` under which a file is written before it is moved there: hidden (the
// reports/ handler never serves it) and this writer's own.
fs::path WorkName(const fs::path& place, const void* writer) {
  return place.parent_path() /
         (".writing-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(writer)) +
          "-" + place.filename().string());
}

[[noreturn]] void RaiseNotWritten(const fs::path& place) {
  throw vb::RuntimeError(vb::kErrFileNotFound, "The report file " + place.filename().string() + " cannot be written");
}

void WriteWhole(const fs::path& file, const std::string& content) {
  const fs::path temporary = WorkName(file, &content);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      RaiseNotWritten(file);
    }
  }
  fs::rename(temporary, file);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += kLineEnd;
  }
  return out;
}

// The report page file's head: its fields before the rows.
std::string PageHead(const ReportPage& page) {
  std::string out(kPageHead);
  out += "\n";
  auto field = [&](std::string_view name, std::string_view value) {
    out += name;
    out += '\t';
    out += OneLine(value);
    out += '\n';
  };
  field("title", page.title);
  field("stem", page.stem);
  field("font", page.font);
  field("small_size", page.small_size);
  field("size", page.size);
  field("date", page.date);
  if (page.report_id) field("report", std::to_string(*page.report_id));
  field("language", page.language);
  field("caption", page.caption);
  return out;
}

constexpr std::string_view kRowField = "row\t";

// The byte-order mark of UTF-8 that opens the files meant for spreadsheets.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The work files of a run, in this order; the last holds the page file's rows.
enum WorkFile { kComma, kSemicolon, kText, kTab, kPageRows };

}  // namespace

std::string PrivateKey(std::string_view login) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (char c : login) {
    key += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    key += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return key;
}

std::string RunFolder(std::string_view private_login) {
  return private_login.empty() ? std::string() : "private/" + PrivateKey(private_login);
}

void RemoveRunFiles(const fs::path& reports, std::string_view stem) {
  static constexpr std::string_view kSuffixes[] = {kCommaSuffix, kSemicolonSuffix, kFixedSuffix,
                                                   kPageSuffix,  kTabSuffix,       kTextSuffix};
  std::vector<fs::path> folders = {reports};
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(reports / "private", error)) {
    if (entry.is_directory(error)) folders.push_back(entry.path());
  }
  for (const fs::path& folder : folders) {
    for (const std::string_view suffix : kSuffixes)
      fs::remove(folder / (std::string(stem) + std::string(suffix)), error);
  }
}

struct ResultFiles::Work {
  fs::path place;
  fs::path work;
  std::ofstream out;
};

ResultFiles::ResultFiles(fs::path folder, std::string stem) : folder_(std::move(folder)), stem_(std::move(stem)) {
  fs::create_directories(folder_);
  for (const std::string_view suffix : {kCommaSuffix, kSemicolonSuffix, kTextSuffix, kTabSuffix, kPageSuffix}) {
    const fs::path place = folder_ / (stem_ + std::string(suffix));
    Work& work = work_.emplace_back(Work{place, WorkName(place, this), {}});
    work.out.open(work.work, std::ios::binary | std::ios::trunc);
    if (!work.out) RaiseNotWritten(place);
  }
}

ResultFiles::~ResultFiles() {
  for (Work& work : work_) {
    work.out.close();
    std::error_code ignored;
    fs::remove(work.work, ignored);  // nothing there once Finish moved it into place
  }
}

void ResultFiles::AddRow(std::string_view line) {
  if (!rows_written_) {
    // A spreadsheet reads a file without the mark in the system's code page ("Ã„rger"); an empty
    // result stays an empty file.
    work_[kComma].out << kUtf8Mark;
    work_[kSemicolon].out << kUtf8Mark;
    rows_written_ = true;
  }
  work_[kComma].out << line << kLineEnd;
  work_[kSemicolon].out << ReplaceAll(line, ",", ";") << kLineEnd;
  work_[kText].out << line << kLineEnd;
  work_[kTab].out << ReplaceAll(line, ",", "\t") << kLineEnd;
  work_[kPageRows].out << kRowField << OneLine(line) << '\n';
}

void ResultFiles::ForEachRow(const std::function<void(const std::string&)>& on_row) {
  Work& rows = work_[kPageRows];
  rows.out.flush();
  std::ifstream in(rows.work, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) on_row(FromOneLine(std::string_view(line).substr(kRowField.size())));
}

void ResultFiles::Finish(const std::vector<std::string>& fixed_lines, const ReportPage& page) {
  WriteWhole(folder_ / (stem_ + std::string(kFixedSuffix)), Joined(fixed_lines));
  // The page file: its head, then the rows written so far.
  Work& rows = work_[kPageRows];
  rows.out.close();
  if (!rows.out) RaiseNotWritten(rows.place);
  const fs::path page_work = WorkName(rows.place, &page);
  {
    std::ofstream out(page_work, std::ios::binary | std::ios::trunc);
    out << PageHead(page);
    std::ifstream in(rows.work, std::ios::binary);
    const bool rows_read = static_cast<bool>(in);
    // An empty result has the head alone: copying no rows at all would mark the file as failed.
    if (rows_read && in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    out.close();
    if (!rows_read || !out) {
      std::error_code ignored;
      fs::remove(page_work, ignored);
      RaiseNotWritten(rows.place);
    }
  }
  fs::rename(page_work, rows.place);
  for (Work& work : work_) {
    if (&work == &rows) continue;
    work.out.close();
    if (!work.out) RaiseNotWritten(work.place);
    fs::rename(work.work, work.place);
  }
}

std::optional<ReadPage> ReadReportPage(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kPageHead) return std::nullopt;
  ReadPage read;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, tab);
    std::string value = FromOneLine(std::string_view(line).substr(tab + 1));
    if (name == "row") read.rows.push_back(std::move(value));
    else if (name == "title") read.page.title = std::move(value);
    else if (name == "stem") read.page.stem = std::move(value);
    else if (name == "font") read.page.font = std::move(value);
    else if (name == "small_size") read.page.small_size = std::move(value);
    else if (name == "size") read.page.size = std::move(value);
    else if (name == "date") read.page.date = std::move(value);
    else if (name == "report") read.page.report_id = std::stoll(value);
    else if (name == "language") read.page.language = std::move(value);
    else if (name == "caption") read.page.caption = std::move(value);
  }
  return read;
}

}  // namespace pelko::reports
