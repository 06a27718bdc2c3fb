// src/reports/report_files.cpp: writing the result files whole, and the report page file's data.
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

void WriteWhole(const fs::path& file, const std::string& content) {
  const fs::path temporary = file.parent_path() / (".writing-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(reinterpret_cast<std::uintptr_t>(&content)) + "-" +
                                                   file.filename().string());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw vb::RuntimeError(vb::kErrFileNotFound,
                             "The report file " + file.filename().string() + " cannot be written");
    }
  }
  fs::rename(temporary, file);
}

std::string Joined(const std::vector<std::string>& lines, std::string_view from = {}, std::string_view to = {}) {
  std::string out;
  for (const std::string& line : lines) {
    out += from.empty() ? line : ReplaceAll(line, from, to);
    out += kLineEnd;
  }
  return out;
}

std::string PageData(const ReportPage& page, const std::vector<std::string>& lines) {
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
  for (const std::string& line : lines) field("row", line);
  return out;
}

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

void WriteReportFiles(const fs::path& folder, const std::string& stem, const std::vector<std::string>& lines,
                      const std::vector<std::string>& fixed_lines, const ReportPage& page) {
  fs::create_directories(folder);
  WriteWhole(folder / (stem + std::string(kCommaSuffix)), Joined(lines));
  WriteWhole(folder / (stem + std::string(kSemicolonSuffix)), Joined(lines, ",", ";"));
  WriteWhole(folder / (stem + std::string(kTextSuffix)), Joined(lines));
  WriteWhole(folder / (stem + std::string(kTabSuffix)), Joined(lines, ",", "\t"));
  WriteWhole(folder / (stem + std::string(kFixedSuffix)), Joined(fixed_lines));
  WriteWhole(folder / (stem + std::string(kPageSuffix)), PageData(page, lines));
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
